/* Tessary reference site: the sidebar of every page (the contents tree, a search box that answers
   as the reader types, the way home, previous and next), the drawing of a page's neighbourhood,
   and the search page. Everything comes from window.TessarySite (site-data.js) and
   window.TessarySearch (search-index.js, loaded when the reader first searches), read with
   <script src>, so the folder works from file:// and from any web server. Inside a help viewer,
   which has its own contents, it does nothing. ES3 syntax, so that older engines can at least read it. */
(function () {
  "use strict";

  var site = window.TessarySite;
  if (!site || !document.querySelector || !/^(file|https?):$/.test(window.location.protocol)) return;
  var items = site.items, tree = site.tree, pages = site.pages;

  function escapeHtml(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
  }

  function decode(text) {
    try {
      return decodeURIComponent(text);
    } catch (e) {
      return text;
    }
  }

  /* The file a link or location names, decoded: "Returns%20data_at.html" -> "Returns data_at.html". */
  function fileOf(href) {
    var path = String(href).split("#")[0].split("?")[0];
    return decode(path.substring(path.lastIndexOf("/") + 1));
  }

  function link(href, text, className) {
    return '<a href="' + escapeHtml(href) + '"' + (className ? ' class="' + className + '"' : "") +
        ' title="' + escapeHtml(text) + '">' + escapeHtml(text) + "</a>";
  }

  /* Every node of the tree with members, the branches' children included. */
  function memberNodes() {
    var nodes = [];
    for (var n = 0; n < tree.length; n++) {
      if (tree[n].children) nodes = nodes.concat(tree[n].children);
      else nodes.push(tree[n]);
    }
    return nodes;
  }

  /* The page shown: a special page, an item's own page (or its example or source page: on a
     script's page, the item whose line is shown), or a contents node's page. */
  function locate(file, hash) {
    if (file === "" || file === "index.html") file = fileOf(pages.home);
    var place = { file: file }, i;
    for (i = 0; hash && i < items.length; i++) {
      if (items[i].source && fileOf(items[i].source) === file && items[i].source.split("#")[1] === hash.substring(1)) {
        place.item = i;
        place.current = fileOf(items[i].page);
        return place;
      }
    }
    for (i = 0; i < items.length; i++) {
      var item = items[i];
      if (fileOf(item.page) === file || (item.example && fileOf(item.example) === file) ||
          (item.source && fileOf(item.source) === file)) {
        place.item = i;
        place.ownPage = fileOf(item.page) === file;
        place.current = fileOf(item.page);
        return place;
      }
    }
    place.current = file;
    return place;
  }

  function memberHref(node, item) {
    return node.show === "example" && item.example ? item.example : item.page;
  }

  function membersHtml(node, members) {
    var html = "";
    for (var m = 0; m < members.length; m++) {
      var item = items[members[m]];
      html += "<li>" + link(memberHref(node, item), item.name) + "</li>";
    }
    return html;
  }

  /* A branch: its summary names it (a summary holds no link, for screen readers' sake); its first
     entry leads to its page. */
  function branchHtml(node, inner, count, allText) {
    return '<li class="tsBranch tsKind-' + escapeHtml(node.kind) + '"><details><summary>' +
        '<span class="tsBranchName">' + escapeHtml(node.name) + "</span>" +
        (count !== null ? ' <span class="tsCount">' + count + "</span>" : "") + "</summary><ul>" +
        '<li class="tsAll">' + link(node.page, allText) + "</li>" + inner + "</ul></details></li>";
  }

  function nodeHtml(node) {
    if (node.children) {
      var children = "";
      for (var c = 0; c < node.children.length; c++) children += nodeHtml(node.children[c]);
      return branchHtml(node, children, null, "All " + node.name.toLowerCase());
    }
    var inner = "";
    if (node.schemas) {
      for (var s = 0; s < node.schemas.length; s++) {
        var schema = node.schemas[s];
        inner += branchHtml({ kind: "schema", name: schema.name, page: schema.page }, membersHtml(node, schema.members),
            schema.members.length, node.name + " in " + schema.name);
      }
    } else {
      inner = membersHtml(node, node.members);
    }
    return branchHtml(node, inner, node.members.length, node.kind === "kind" ? "All " + node.name.toLowerCase() : node.name);
  }

  function treeHtml() {
    var html = '<ul class="tsTree">' + "<li>" + link(pages.home, "Overview") + "</li>" +
        "<li>" + link(pages.index, "Index A\u2013Z") + "</li>";
    for (var n = 0; n < tree.length; n++) html += nodeHtml(tree[n]);
    var diagrams = site.diagrams || [], links = "";
    for (var d = 0; d < diagrams.length; d++) links += "<li>" + link(diagrams[d].page, diagrams[d].name) + "</li>";
    if (links) {
      html += '<li class="tsBranch tsKind-diagrams"><details><summary><span class="tsBranchName">Schema diagrams</span> ' +
          '<span class="tsCount">' + diagrams.length + "</span></summary><ul>" + links + "</ul></details></li>";
    }
    return html + "</ul>";
  }

  function sidebarHtml() {
    return '<div class="tsBrand"><a class="tsHome" href="' + escapeHtml(pages.home) + '">' +
        escapeHtml(site.project) + "</a>" +
        '<button type="button" class="tsToggle" aria-controls="tsSidebar" aria-expanded="false">Contents</button></div>' +
        '<form class="tsSearch" action="' + escapeHtml(pages.search) + '" method="get" role="search">' +
        '<input type="search" name="q" id="tsSearchBox" placeholder="Search (press /)" aria-label="Search" ' +
        'autocomplete="off" role="combobox" aria-autocomplete="list" aria-expanded="false" aria-controls="tsLive">' +
        '<ul id="tsLive" class="tsLive" role="listbox" aria-label="Search results" hidden></ul></form>' + treeHtml();
  }

  /* Marks every link to the page shown (and, on an example or source page, to its item), opens
     the branches that hold the page itself (else the item) and brings it into view. */
  function highlight(sidebar, place) {
    var anchors = sidebar.querySelector(".tsTree").getElementsByTagName("a"), exact = null, near = null;
    for (var i = 0; i < anchors.length; i++) {
      var file = fileOf(anchors[i].getAttribute("href"));
      if (file !== place.file && file !== place.current) continue;
      if (anchors[i].parentNode.className === "tsAll" && anchors[i].getAttribute("href").indexOf("#") >= 0) continue;
      anchors[i].className += " tsCurrent";
      anchors[i].setAttribute("aria-current", "page");
      if (file === place.file && !exact) exact = anchors[i];
      if (!near) near = anchors[i];
    }
    var first = exact || near;
    if (!first) return;
    for (var parent = first.parentNode; parent && parent !== sidebar; parent = parent.parentNode) {
      if (parent.tagName === "DETAILS") parent.open = true;
    }
    var list = sidebar.querySelector(".tsTree");
    list.scrollTop = Math.max(0, first.offsetTop - list.clientHeight / 3);
  }

  /* Previous and next: within the item's kind (in the contents' order), or among the kinds' pages. */
  function pagerHtml(place) {
    var before = null, after = null, n, m;
    var kinds = [];
    for (n = 0; n < tree.length; n++) if (tree[n].kind === "kind") kinds.push(tree[n]);
    if (place.item !== undefined) {
      for (n = 0; n < kinds.length; n++) {
        var members = kinds[n].members;
        for (m = 0; m < members.length; m++) {
          if (members[m] !== place.item) continue;
          if (m > 0) before = items[members[m - 1]];
          if (m + 1 < members.length) after = items[members[m + 1]];
        }
      }
    } else {
      for (n = 0; n < kinds.length; n++) {
        if (fileOf(kinds[n].page) !== place.file) continue;
        if (n > 0) before = { page: kinds[n - 1].page, name: kinds[n - 1].name };
        if (n + 1 < kinds.length) after = { page: kinds[n + 1].page, name: kinds[n + 1].name };
      }
    }
    if (!before && !after) return "";
    return '<nav class="tsPager" aria-label="Previous and next">' +
        (before ? '<a class="tsPrev" rel="prev" href="' + escapeHtml(before.page) + '">\u2039 ' +
            escapeHtml(before.name) + "</a>" : "<span></span>") +
        (after ? '<a class="tsNext" rel="next" href="' + escapeHtml(after.page) + '">' + escapeHtml(after.name) +
            " \u203a</a>" : "<span></span>") + "</nav>";
  }

  /* The drawing of the item's neighbourhood goes after the page's tables, before its "Applies to"
     and "See also" lists; it is scaled to the column, never clipped. */
  function addGraph(main, item) {
    var title = item.kind === "procedure" ? "Call graph" : item.kind === "table" ? "Neighbourhood" : "Uses and used by";
    var label = (item.kind === "procedure" ? "Callers and callees of " : "What uses and what is used by ") + item.name;
    var size = item.graphSize || [600, 200];
    var section = document.createElement("div");
    section.className = "tsGraphSection";
    section.innerHTML = "<h2 class='clsSectionHeader' id='graph'>" + title + "</h2>" +
        '<div class="tsGraph"><object type="image/svg+xml" data="' + escapeHtml(item.graph) + '" width="' + size[0] +
        '" height="' + size[1] + '" style="aspect-ratio: ' + size[0] + " / " + size[1] + '" role="img" aria-label="' +
        escapeHtml(label) + '"></object></div>';
    var before = main.querySelector(".clsBottomMenu") || main.querySelector(".clsCopy");
    if (before) before.parentNode.insertBefore(section, before);
    else (main.querySelector(".clsPage") || main).appendChild(section);
  }

  /* A permalink beside every heading and named row of the page, shown on hover (the pages carry
     the ids alone). */
  function addPermalinks(main) {
    var targets = main.querySelectorAll("h2[id], tr[id]");
    for (var i = 0; i < targets.length; i++) {
      var target = targets[i], place = target.tagName === "TR" ? target.cells[0] : target;
      if (!place) continue;
      var anchor = document.createElement("a");
      anchor.className = "tsAnchor";
      anchor.href = "#" + target.id;
      anchor.setAttribute("aria-label", "Link to " + place.textContent.replace(/\s+/g, " ").replace(/^ | $/g, ""));
      anchor.appendChild(document.createTextNode("#"));
      place.appendChild(document.createTextNode(" "));
      place.appendChild(anchor);
    }
  }

  function isTyping(target) {
    var tag = target && target.tagName;
    return tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT" || (target && target.isContentEditable);
  }

  /* ---- Search: exact name first, then names that start with or hold the words, then the other
     fields; a name one letter off when nothing else is found. */

  function queryOf(search) {
    var match = /[?&]q=([^&]*)/.exec(search);
    return match ? decode(match[1].replace(/\+/g, " ")) : "";
  }

  function lower(text) {
    return String(text || "").toLowerCase();
  }

  /* A query as names are compared: "@CustomerID" -> "customerid", "[Sales].[Orders]" -> "sales.orders". */
  function normalise(text) {
    return lower(text).replace(/[@\[\]"'`]/g, "").replace(/^\s+|\s+$/g, "");
  }

  /* The name without its schema: "dbo.getorder" -> "getorder". */
  function shortName(name) {
    var dot = name.lastIndexOf(".");
    return dot >= 0 ? name.substring(dot + 1) : name;
  }

  /* Whether a and b differ by at most one letter: one changed, added, dropped, or two swapped. */
  function oneEditApart(a, b) {
    if (Math.abs(a.length - b.length) > 1 || a === b) return a === b;
    var i = 0;
    while (i < a.length && i < b.length && a.charAt(i) === b.charAt(i)) i++;
    if (a.length === b.length) {
      if (a.substring(i + 1) === b.substring(i + 1)) return true;
      return a.charAt(i) === b.charAt(i + 1) && a.charAt(i + 1) === b.charAt(i) && a.substring(i + 2) === b.substring(i + 2);
    }
    return a.length > b.length ? a.substring(i + 1) === b.substring(i) : a.substring(i) === b.substring(i + 1);
  }

  function listHas(list, term, whole) {
    for (var i = 0; list && i < list.length; i++) {
      var value = normalise(list[i]);
      if (whole ? value === term : value.indexOf(term) >= 0) return list[i];
    }
    return null;
  }

  /* How well one entry matches; 0 when one of the words is found nowhere. where tells in what.
     Names are compared as queries are read, without delimiters ("doesn't" reads "doesnt"); the
     name as written, quotes and all, comes first. */
  function score(entry, item, text, query, terms, where) {
    var name = normalise(item.name), bare = shortName(name);
    if (lower(item.name) === lower(text).replace(/^\s+|\s+$/g, "")) return 110000;
    if (name === query) return 100000;
    if (bare === query) return 90000;
    var total = 0;
    for (var t = 0; t < terms.length; t++) {
      var term = terms[t], found;
      if (name.indexOf(term) === 0 || bare.indexOf(term) === 0) {
        total += 600;
      } else if (name.indexOf(term) >= 0) {
        total += 400;
      } else if ((found = listHas(entry.parameters, term, true) || listHas(entry.columns, term, true))) {
        total += 200;
        where.push(found);
      } else if ((found = listHas(entry.parameters, term, false) || listHas(entry.columns, term, false))) {
        total += 100;
        where.push(found);
      } else if (normalise(entry.description).indexOf(term) >= 0) {
        total += 60;
      } else if ((found = listHas(entry.details, term, false))) {
        total += 50;
        where.push("in a description of a parameter or column");
      } else if ((found = listHas(entry.sources, term, false) || listHas(entry.errors, term, false))) {
        total += 40;
        where.push(found);
      } else {
        return 0;
      }
    }
    return total;
  }

  function search(text) {
    var query = normalise(text);
    if (!query) return [];
    var terms = query.split(/\s+/), entries = window.TessarySearch || [], hits = [], i;
    for (i = 0; i < entries.length; i++) {
      var where = [], value = score(entries[i], items[entries[i].item], text, query, terms, where);
      if (value > 0) hits.push({ entry: entries[i], score: value, where: where });
    }
    if (!hits.length && terms.length === 1) {
      for (i = 0; i < entries.length; i++) {
        var name = normalise(items[entries[i].item].name);
        if (oneEditApart(query, name) || oneEditApart(query, shortName(name)))
          hits.push({ entry: entries[i], score: 1, where: ["a name one letter off"] });
      }
    }
    hits.sort(function (a, b) {
      return b.score - a.score || a.entry.item - b.entry.item;  /* items are A to Z */
    });
    return hits;
  }

  /* The search index, loaded once, when first needed; then is called when it is there. */
  var waiting = null;
  function withIndex(then) {
    if (window.TessarySearch) return then();
    if (waiting) {
      waiting.push(then);
      return;
    }
    waiting = [then];
    var script = document.createElement("script");
    script.src = site.searchIndex || "search-index.js";
    script.onload = function () {
      var calls = waiting;
      waiting = null;
      for (var i = 0; i < calls.length; i++) calls[i]();
    };
    document.getElementsByTagName("head")[0].appendChild(script);
  }

  function snippet(entry) {
    var description = entry.description || "";
    return description.length > 200 ? description.substring(0, 199) + "\u2026" : description;
  }

  function resultHtml(hit) {
    var item = items[hit.entry.item], text = snippet(hit.entry);
    return link(item.page, item.name) + ' <span class="tsKind">' + escapeHtml(item.kind) + "</span>" +
        (hit.where.length ? ' <span class="tsWhere">' + escapeHtml(hit.where.join(", ")) + "</span>" : "") +
        (text ? '<div class="tsSnippet">' + escapeHtml(text) + "</div>" : "");
  }

  /* ---- The live results under the sidebar's box: arrows move, Enter opens, Escape closes. */

  var live = { box: null, list: null, active: -1, hits: [], timer: null };

  function setActive(index) {
    var options = live.list.getElementsByTagName("li");
    if (!options.length) return;
    live.active = (index + options.length) % options.length;
    for (var i = 0; i < options.length; i++) {
      options[i].className = i === live.active ? "tsActive" : "";
      options[i].setAttribute("aria-selected", i === live.active ? "true" : "false");
    }
    live.box.setAttribute("aria-activedescendant", options[live.active].id);
  }

  function closeLive() {
    live.list.hidden = true;
    live.list.innerHTML = "";
    live.active = -1;
    live.box.setAttribute("aria-expanded", "false");
    live.box.removeAttribute("aria-activedescendant");
  }

  function showLive() {
    var text = live.box.value;
    if (!normalise(text)) return closeLive();
    withIndex(function () {
      if (live.box.value !== text) return;
      var hits = search(text), shown = Math.min(hits.length, 8), html = "";
      for (var i = 0; i < shown; i++) {
        html += '<li id="tsLive' + i + '" role="option" aria-selected="false">' + resultHtml(hits[i]) + "</li>";
      }
      html += '<li id="tsLive' + shown + '" role="option" aria-selected="false" class="tsAllResults">' +
          link(pages.search + "?q=" + encodeURIComponent(text),
              hits.length ? "All " + hits.length + " results" : "No names match: search everything") + "</li>";
      live.list.innerHTML = html;
      live.list.hidden = false;
      live.active = -1;
      live.box.setAttribute("aria-expanded", "true");
    });
  }

  function openActive() {
    var options = live.list.getElementsByTagName("li");
    var option = options[live.active >= 0 ? live.active : 0];
    var anchor = option && option.getElementsByTagName("a")[0];
    if (anchor) window.location.href = anchor.href;
  }

  function bindSearch() {
    live.box = document.getElementById("tsSearchBox");
    live.list = document.getElementById("tsLive");
    live.box.addEventListener("input", function () {
      window.clearTimeout(live.timer);
      live.timer = window.setTimeout(showLive, 60);
    }, false);
    live.box.addEventListener("focus", function () { withIndex(function () {}); }, false);
    live.box.addEventListener("keydown", function (event) {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        if (live.list.hidden) return;
        event.preventDefault();
        setActive(live.active + (event.key === "ArrowDown" ? 1 : -1));
      } else if (event.key === "Enter") {
        if (live.list.hidden || !live.list.getElementsByTagName("li").length) return;  /* the form goes to the search page */
        event.preventDefault();
        openActive();
      } else if (event.key === "Escape") {
        if (!live.list.hidden) closeLive();
        else live.box.blur();
      }
    }, false);
    document.addEventListener("click", function (event) {
      if (!live.list.hidden && !live.box.parentNode.contains(event.target)) closeLive();
    }, false);
  }

  function bindKeys(sidebar) {
    document.addEventListener("keydown", function (event) {
      if (event.key === "/" && !event.ctrlKey && !event.metaKey && !event.altKey && !isTyping(event.target)) {
        event.preventDefault();
        live.box.focus();
        live.box.select();
      }
    }, false);
    var toggle = sidebar.querySelector(".tsToggle");
    toggle.addEventListener("click", function () {
      var open = sidebar.className.indexOf("tsOpen") < 0;
      sidebar.className = open ? sidebar.className + " tsOpen" : sidebar.className.replace(/\s*tsOpen/g, "");
      toggle.setAttribute("aria-expanded", open ? "true" : "false");
    }, false);
  }

  /* ---- The search page: every result, as the page loads and as the reader types. */

  function showResults(query) {
    var list = document.getElementById("tsResults"), status = document.getElementById("tsSearchStatus");
    if (!normalise(query)) {
      list.innerHTML = "";
      status.innerHTML = "";
      return;
    }
    if (!window.TessarySearch) {
      status.innerHTML = "The search index (" + escapeHtml("search-index.js") + ") is missing.";
      return;
    }
    var hits = search(query), shown = Math.min(hits.length, 200), html = "";
    for (var i = 0; i < shown; i++) html += "<li>" + resultHtml(hits[i]) + "</li>";
    list.innerHTML = html;
    status.innerHTML = (hits.length ? hits.length + (hits.length === 1 ? " result" : " results") : "No results") +
        " for \u201c" + escapeHtml(query) + "\u201d" + (hits.length > shown ? ", the first " + shown + " shown" : "") + ".";
    document.title = query + " - Search - " + site.project;
  }

  function startSearchPage() {
    var query = queryOf(window.location.search), box = document.getElementById("tsQuery");
    box.value = query;
    live.box.value = query;
    showResults(query);
    box.addEventListener("input", function () { withIndex(function () { showResults(box.value); }); }, false);
  }

  function start() {
    var place = locate(fileOf(window.location.pathname), window.location.hash);
    var skip = document.querySelector("a.tsSkip");
    var main = document.createElement("div");
    main.id = "tsMain";
    main.className = "tsMain";
    while (document.body.firstChild) main.appendChild(document.body.firstChild);
    var sidebar = document.createElement("nav");
    sidebar.id = "tsSidebar";
    sidebar.className = "tsSidebar";
    sidebar.setAttribute("aria-label", "Contents");
    sidebar.innerHTML = sidebarHtml();
    if (skip) document.body.appendChild(skip);  /* the first thing a keyboard reaches */
    document.body.appendChild(sidebar);
    document.body.appendChild(main);
    document.body.className += " tsSite";
    var pager = pagerHtml(place);
    if (pager) {
      var bar = document.createElement("div");
      bar.innerHTML = pager;
      var page = main.querySelector(".clsPage");
      (page || main).insertBefore(bar.firstChild, page ? page.firstChild : main.firstChild);
    }
    if (place.item !== undefined && place.ownPage && items[place.item].graph) addGraph(main, items[place.item]);
    addPermalinks(main);
    highlight(sidebar, place);
    bindSearch();
    bindKeys(sidebar);
    if (document.getElementById("tsResults")) startSearchPage();
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, false);
  else start();
})();
