/* Tessary reference pages: small touches on top of plain HTML. Written in ES3/ES5 so that the
   help viewer's older engines run it; every page reads well without it. */
(function () {
  "use strict";

  function hasClass(element, name) {
    return (" " + element.className + " ").indexOf(" " + name + " ") >= 0;
  }

  function addClass(element, name) {
    if (!hasClass(element, name)) element.className = element.className ? element.className + " " + name : name;
  }

  function byTag(root, tag) {
    return root.getElementsByTagName(tag);
  }

  function text(element) {
    return (element.textContent || element.innerText || "").replace(/^\s+|\s+$/g, "");
  }

  /* "Yes"/"No" in the nature table become badges. */
  function markFlags() {
    var cells = byTag(document, "td");
    for (var i = 0; i < cells.length; i++) {
      var cell = cells[i];
      if (!hasClass(cell, "clsFlag")) continue;
      var value = text(cell);
      if (value !== "Yes" && value !== "No") continue;
      cell.innerHTML = "";
      var badge = document.createElement("span");
      badge.className = "clsBadge " + (value === "Yes" ? "clsYes" : "clsNo");
      badge.appendChild(document.createTextNode(value));
      cell.appendChild(badge);
    }
  }

  function paramValue(object, name) {
    var params = byTag(object, "param");
    for (var i = 0; i < params.length; i++) {
      if ((params[i].getAttribute("name") || "").toLowerCase() === name.toLowerCase()) {
        return params[i].getAttribute("value") || "";
      }
    }
    return null;
  }

  /* The classic layout's related-topics objects need the help viewer's control. Elsewhere they
     are drawn as plain link lists: "Text:See Also" with items "label;file". */
  function drawRelatedTopics() {
    if (window.ActiveXObject || "ActiveXObject" in window) return;
    var objects = byTag(document, "object");
    var found = [];
    for (var i = 0; i < objects.length; i++) {
      if ((objects[i].getAttribute("type") || "").toLowerCase() === "application/x-oleobject") found.push(objects[i]);
    }
    for (var j = 0; j < found.length; j++) {
      var object = found[j];
      var title = (paramValue(object, "Text") || "").replace(/^Text:/, "");
      var menu = document.createElement("span");
      menu.className = "clsRelated";
      var label = document.createElement("b");
      label.appendChild(document.createTextNode(title));
      menu.appendChild(label);
      var count = 0;
      for (var n = 1; ; n++) {
        var item = paramValue(object, "Item" + n);
        if (item === null) break;
        var split = item.lastIndexOf(";");
        var link = document.createElement("a");
        link.setAttribute("href", item.substring(split + 1));
        link.appendChild(document.createTextNode(item.substring(0, split)));
        menu.appendChild(link);
        count++;
      }
      if (!count) addClass(menu, "clsRelatedEmpty");
      object.parentNode.replaceChild(menu, object);
    }
  }

  function start() {
    if (document.getElementById("divClassic")) addClass(document.body, "clsClassic");
    markFlags();
    drawRelatedTopics();
  }

  if (document.addEventListener) {
    document.addEventListener("DOMContentLoaded", start, false);
  } else {
    window.attachEvent("onload", start);
  }
})();
