/* Tessary reference site: the sidebar of every page (the contents tree, a search box, the way
   home, previous and next), the call graph of a procedure page, and the search page. Everything
   comes from window.TessarySite (site-data.js) and, on the search page, window.TessarySearch
   (search-index.js), read with <script src>, so the folder works from file:// and from any web
   server. Inside a help viewer, which has its own contents, it does nothing. ES3 syntax, so that
   older engines can at least read it. */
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

  /* The page shown: a special page, an item's own page (or its example or source page), or a
     contents node's summary page. */
  function locate(file) {
    if (file === "" || file === "index.html") file = fileOf(pages.home);
    var place = { file: file };
    for (var i = 0; i < items.length; i++) {
      var item = items[i];
      if (fileOf(item.page) === file || (item.example && fileOf(item.example) === file) ||
          (item.source && fileOf(item.source) === file)) {
        place.item = i;
        place.ownPage = fileOf(item.page) === file;
        place.current = fileOf(item.page);
        return place;
      }
    }
    for (var n = 0; n < tree.length; n++) {
      if (fileOf(tree[n].page) === file) {
        place.node = n;
        break;
      }
    }
    place.current = file;
    return place;
  }

  function memberHref(node, item) {
    return node.show === "example" && item.example ? item.example : item.page;
  }

  function treeHtml() {
    var html = '<ul class="tsTree">' + "<li>" + link(pages.home, "Overview") + "</li>" +
        "<li>" + link(pages.index, "Index A\u2013Z") + "</li>";
    for (var n = 0; n < tree.length; n++) {
      var node = tree[n];
      var members = "";
      for (var m = 0; m < node.members.length; m++) {
        var item = items[node.members[m]];
        members += "<li>" + link(memberHref(node, item), item.name) + "</li>";
      }
      html += '<li class="tsBranch tsKind-' + escapeHtml(node.kind) + '"><details><summary>' +
          link(node.page, node.name) + ' <span class="tsCount">' + node.members.length + "</span></summary><ul>" +
          members + "</ul></details></li>";
    }
    return html + "</ul>";
  }

  function sidebarHtml() {
    return '<div class="tsBrand"><a class="tsHome" href="' + escapeHtml(pages.home) + '">' +
        escapeHtml(site.project) + "</a>" +
        '<button type="button" class="tsToggle" aria-controls="tsSidebar" aria-expanded="false">Contents</button></div>' +
        '<form class="tsSearch" action="' + escapeHtml(pages.search) + '" method="get" role="search">' +
        '<input type="search" name="q" id="tsSearchBox" placeholder="Search (press /)" aria-label="Search" ' +
        'autocomplete="off"></form>' + treeHtml();
  }

  /* Marks every link to the page shown (and, on an example or source page, to its procedure), opens
     the first branch that holds the page itself (else the procedure) and brings it into view. */
  function highlight(sidebar, place) {
    var anchors = sidebar.getElementsByTagName("a"), exact = null, near = null;
    for (var i = 0; i < anchors.length; i++) {
      var file = fileOf(anchors[i].getAttribute("href"));
      if (file !== place.file && file !== place.current) continue;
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

  function pagerHtml(place) {
    var before = null, after = null;
    if (place.item !== undefined) {
      if (place.item > 0) before = { href: items[place.item - 1].page, name: items[place.item - 1].name };
      if (place.item + 1 < items.length) after = { href: items[place.item + 1].page, name: items[place.item + 1].name };
    } else if (place.node !== undefined) {
      if (place.node > 0) before = { href: tree[place.node - 1].page, name: tree[place.node - 1].name };
      if (place.node + 1 < tree.length) after = { href: tree[place.node + 1].page, name: tree[place.node + 1].name };
    }
    if (!before && !after) return "";
    return '<nav class="tsPager" aria-label="Previous and next">' +
        (before ? '<a class="tsPrev" rel="prev" href="' + escapeHtml(before.href) + '">\u2039 ' +
            escapeHtml(before.name) + "</a>" : "<span></span>") +
        (after ? '<a class="tsNext" rel="next" href="' + escapeHtml(after.href) + '">' + escapeHtml(after.name) +
            " \u203a</a>" : "<span></span>") + "</nav>";
  }

  /* The call graph goes after the page's tables, before its "Applies to" and "See also" lists. */
  function addCallGraph(main, item) {
    var section = document.createElement("div");
    section.className = "tsGraphSection";
    section.innerHTML = "<p class='clsSectionHeader'>Call graph</p>" +
        '<div class="tsGraph"><object type="image/svg+xml" data="' + escapeHtml(item.graph) + '" aria-label="' +
        escapeHtml("Callers and callees of " + item.name) + '"></object></div>';
    var before = main.querySelector(".clsBottomMenu") || main.querySelector(".clsCopy");
    if (before) before.parentNode.insertBefore(section, before);
    else (main.querySelector(".clsPage") || main).appendChild(section);
  }

  function isTyping(target) {
    var tag = target && target.tagName;
    return tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT" || (target && target.isContentEditable);
  }

  function bindKeys(sidebar) {
    var box = document.getElementById("tsSearchBox");
    document.addEventListener("keydown", function (event) {
      if (event.key === "/" && !event.ctrlKey && !event.metaKey && !event.altKey && !isTyping(event.target)) {
        event.preventDefault();
        box.focus();
        box.select();
      } else if (event.key === "Escape" && event.target === box) {
        box.blur();
      }
    }, false);
    var toggle = sidebar.querySelector(".tsToggle");
    toggle.addEventListener("click", function () {
      var open = sidebar.className.indexOf("tsOpen") < 0;
      sidebar.className = open ? sidebar.className + " tsOpen" : sidebar.className.replace(/\s*tsOpen/g, "");
      toggle.setAttribute("aria-expanded", open ? "true" : "false");
    }, false);
  }

  /* ---- Search: exact name first, then names that start with or hold the words, then the other fields. */

  function queryOf(search) {
    var match = /[?&]q=([^&]*)/.exec(search);
    return match ? decode(match[1].replace(/\+/g, " ")) : "";
  }

  function lower(text) {
    return String(text || "").toLowerCase();
  }

  /* The name without its schema: "dbo.GetOrder" -> "getorder". */
  function shortName(name) {
    var dot = name.indexOf(".");
    return dot >= 0 ? name.substring(dot + 1) : name;
  }

  function listHas(list, term, whole) {
    for (var i = 0; list && i < list.length; i++) {
      var value = lower(list[i]);
      if (whole ? value === term : value.indexOf(term) >= 0) return list[i];
    }
    return null;
  }

  /* How well one entry matches; 0 when one of the words is found nowhere. where tells in what. */
  function score(entry, item, query, terms, where) {
    var name = lower(item.name), bare = shortName(name);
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
      } else if (lower(entry.description).indexOf(term) >= 0) {
        total += 60;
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
    var query = lower(text).replace(/^\s+|\s+$/g, "");
    if (!query) return [];
    var terms = query.split(/\s+/), entries = window.TessarySearch || [], hits = [];
    for (var i = 0; i < entries.length; i++) {
      var where = [], value = score(entries[i], items[entries[i].item], query, terms, where);
      if (value > 0) hits.push({ entry: entries[i], score: value, where: where });
    }
    hits.sort(function (a, b) {
      return b.score - a.score || a.entry.item - b.entry.item;  /* items are A to Z */
    });
    return hits;
  }

  function showResults() {
    var list = document.getElementById("tsResults"), status = document.getElementById("tsSearchStatus");
    var query = queryOf(window.location.search);
    document.getElementById("tsQuery").value = query;
    document.getElementById("tsSearchBox").value = query;
    if (!query) return;
    if (!window.TessarySearch) {
      status.innerHTML = "The search index (" + escapeHtml("search-index.js") + ") is missing.";
      return;
    }
    var hits = search(query), shown = Math.min(hits.length, 200), html = "";
    for (var i = 0; i < shown; i++) {
      var item = items[hits[i].entry.item], description = hits[i].entry.description || "";
      if (description.length > 200) description = description.substring(0, 199) + "\u2026";
      html += "<li>" + link(item.page, item.name) + ' <span class="tsKind">' + escapeHtml(item.kind) + "</span>" +
          (hits[i].where.length ? ' <span class="tsWhere">' + escapeHtml(hits[i].where.join(", ")) + "</span>" : "") +
          (description ? '<div class="tsSnippet">' + escapeHtml(description) + "</div>" : "") + "</li>";
    }
    list.innerHTML = html;
    status.innerHTML = (hits.length ? hits.length + (hits.length === 1 ? " result" : " results") : "No results") +
        " for \u201c" + escapeHtml(query) + "\u201d" + (hits.length > shown ? ", the first " + shown + " shown" : "") + ".";
    document.title = query + " - Search - " + site.project;
  }

  function start() {
    var place = locate(fileOf(window.location.pathname));
    var main = document.createElement("div");
    main.id = "tsMain";
    main.className = "tsMain";
    while (document.body.firstChild) main.appendChild(document.body.firstChild);
    var sidebar = document.createElement("nav");
    sidebar.id = "tsSidebar";
    sidebar.className = "tsSidebar";
    sidebar.setAttribute("aria-label", "Contents");
    sidebar.innerHTML = sidebarHtml();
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
    if (place.item !== undefined && place.ownPage && items[place.item].graph) addCallGraph(main, items[place.item]);
    highlight(sidebar, place);
    bindKeys(sidebar);
    if (document.getElementById("tsResults")) showResults();
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, false);
  else start();
})();
