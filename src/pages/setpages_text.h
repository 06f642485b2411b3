/* The fixed text of the pages that serve a whole set: the start page, the
 * study page, the print page and the pages past either end. Plain C string
 * constants, so that the benchmark's floor (bench/floor.c) writes the same
 * bytes from the same text. Each is cut where a value goes in; the comment
 * before it says what comes next. */
#ifndef QUORVANE_SETPAGES_TEXT_H
#define QUORVANE_SETPAGES_TEXT_H

/* How many cards one printed sheet holds: two across, four down. */
#define QUORVANE_CARDS_PER_SHEET 8
#define QUORVANE_SHEET_COLUMNS 2

/* The head every one of these pages starts with; then the page's title. */
static const char kSetPageHead[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";

/* The style every one of these pages shares, after the title; then the
 * page's own style. */
static const char kSetPageStyle[] =
    "</title>\n"
    "<style>\n"
    "html{font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,Arial,sans-serif;"
    "line-height:1.4;color:#1c1c1c;background:#fff}\n"
    "body{margin:0 auto;max-width:48rem;padding:1rem}\n"
    "h1{font-size:1.75rem;margin:.5rem 0;overflow-wrap:anywhere}\n"
    "a{color:#0b4f9c}\n"
    "a:visited{color:#5b2a86}\n"
    ":focus-visible{outline:3px solid #b35900;outline-offset:2px}\n"
    "nav ul,.links{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.5rem 1rem}\n"
    "nav a,.links a{display:inline-block;padding:.5rem 0;font-size:1.1rem}\n"
    "button{font:inherit;font-size:1.1rem;min-height:2.75rem;min-width:2.75rem;"
    "padding:.4rem 1rem;border:2px solid #0b4f9c;border-radius:.5rem;background:#fff;"
    "color:#0b4f9c;cursor:pointer}\n"
    "button:disabled{border-color:#767676;color:#595959;cursor:default}\n";

/* The end of the head and the start of the body, after the page's own style;
 * then the set name as the page's heading. */
static const char kSetPageBody[] =
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<header>\n"
    "<h1>";

/* The start page: the title is the set name and this. */
static const char kIndexTitle[] = ": flash cards";
static const char kIndexStyle[] =
    "ol.cards{padding-left:3rem}\n"
    "ol.cards li{margin:.25rem 0}\n"
    "ol.cards a{display:inline-block;padding:.35rem 0;overflow-wrap:anywhere}\n"
    "ol.cards img{max-width:100%;height:auto}\n";
/* After the heading; then, in the room left for it, how many cards the set
 * has. */
static const char kIndexBeforeCount[] = "</h1>\n<p>";
/* After the room for the count, the ways through the set and the start of
 * the list; then one item for each card. */
static const char kIndexBeforeCards[] =
    "</p>\n"
    "<nav aria-label=\"Ways through the set\">\n"
    "<ul>\n"
    "<li><a href=\"study.html\">Study the cards one at a time</a></li>\n"
    "<li><a href=\"print.html\">Print the cards</a></li>\n"
    "</ul>\n"
    "</nav>\n"
    "</header>\n"
    "<main>\n"
    "<h2>The cards</h2>\n"
    "<ol class=\"cards\">\n";
/* One card: its side A page's link, then side A's text. */
static const char kIndexCardLink[] = "<li><a dir=\"auto\" href=\"";
static const char kIndexCardText[] = "\">";
static const char kIndexCardEnd[] = "</a></li>\n";
/* After the last card. */
static const char kIndexEnd[] =
    "</ol>\n"
    "</main>\n"
    "</body>\n"
    "</html>\n";

/* The study page: the title is the set name and this. */
static const char kStudyTitle[] = ": study";
static const char kStudyStyle[] =
    "#view{margin:1rem 0}\n"
    "#status{font-size:1.1rem;margin:.5rem 0}\n"
    "#card{display:flex;align-items:center;justify-content:center;width:100%;"
    "min-height:min(55vh,24rem);padding:1.5rem;border:2px solid #8a8a8a;border-radius:1rem;"
    "background:#fffdf4;color:#1c1c1c;font-size:clamp(1.5rem,6vw,2.5rem);"
    "text-align:center;overflow-wrap:anywhere;box-shadow:0 .25rem .75rem rgba(0,0,0,.15)}\n"
    "#card.back{background:#eef5ff}\n"
    "#card img{max-width:100%;height:auto}\n"
    ".controls{display:flex;flex-wrap:wrap;gap:.5rem;margin:1rem 0}\n"
    ".controls button{flex:1 1 6rem}\n"
    ".hint{color:#4a4a4a}\n"
    "#cards li div{margin:.25rem 0}\n";
/* After the heading: the ways out, the card shown (filled in by the script)
 * and the start of the list of cards, which is what shows without the
 * script; then one item for each card. */
static const char kStudyBeforeCards[] =
    "</h1>\n"
    "<nav aria-label=\"The set\">\n"
    "<ul>\n"
    "<li><a href=\"index.html\">All cards</a></li>\n"
    "<li><a href=\"print.html\">Print the cards</a></li>\n"
    "</ul>\n"
    "</nav>\n"
    "</header>\n"
    "<main>\n"
    "<div id=\"study\" hidden>\n"
    "<div id=\"view\" aria-live=\"polite\">\n"
    "<p id=\"status\"><span id=\"position\"></span>, <span id=\"side\"></span></p>\n"
    "<button type=\"button\" id=\"card\"><span id=\"text\" dir=\"auto\"></span></button>\n"
    "</div>\n"
    "<div class=\"controls\">\n"
    "<button type=\"button\" id=\"previous\">Previous</button>\n"
    "<button type=\"button\" id=\"turn\">Turn over</button>\n"
    "<button type=\"button\" id=\"next\">Next</button>\n"
    "<button type=\"button\" id=\"shuffle\">Shuffle</button>\n"
    "</div>\n"
    "<p class=\"hint\">Click the card, or press Space or Enter, to turn it over; "
    "the arrow keys move to the previous and the next card.</p>\n"
    "</div>\n"
    "<ol id=\"cards\">\n";
/* One card: side A's text, then side B's. */
static const char kStudyCardA[] = "<li><div dir=\"auto\">";
static const char kStudyCardB[] = "</div><div dir=\"auto\">";
static const char kStudyCardEnd[] = "</div></li>\n";
/* After the last card: the script that shows one card at a time. */
static const char kStudyEnd[] =
    "</ol>\n"
    "</main>\n"
    "<script>\n"
    "(function () {\n"
    "  'use strict';\n"
    "  var items = document.querySelectorAll('#cards > li');\n"
    "  if (items.length === 0) {\n"
    "    return;\n"
    "  }\n"
    "  var cards = [];\n"
    "  for (var i = 0; i < items.length; i++) {\n"
    "    cards.push([items[i].children[0].innerHTML, items[i].children[1].innerHTML]);\n"
    "  }\n"
    "  var $ = function (id) { return document.getElementById(id); };\n"
    "  var card = $('card'), text = $('text'), previous = $('previous'), next = $('next');\n"
    "  var shuffle = $('shuffle');\n"
    "  // The cards in the order they are shown, the place in it, the side shown.\n"
    "  var order = [], at = 0, side = 0, shuffled = false;\n"
    "  function setOrder() {\n"
    "    order = cards.map(function (c, n) { return n; });\n"
    "    if (shuffled) {\n"
    "      for (var k = order.length - 1; k > 0; k--) {\n"
    "        var j = Math.floor(Math.random() * (k + 1));\n"
    "        var swap = order[k]; order[k] = order[j]; order[j] = swap;\n"
    "      }\n"
    "    }\n"
    "    at = 0;\n"
    "    side = 0;\n"
    "  }\n"
    "  function show() {\n"
    "    var n = order[at];\n"
    "    var shown = cards[n][side];\n"
    "    text.innerHTML = shown.trim() === '' ? '<i>(this side is empty)</i>' : shown;\n"
    "    card.className = side === 0 ? 'front' : 'back';\n"
    "    $('position').textContent = (at + 1) + ' of ' + cards.length +\n"
    "        (shuffled ? ' (card ' + (n + 1) + ')' : '');\n"
    "    $('side').textContent = side === 0 ? 'side A' : 'side B';\n"
    "    previous.disabled = at === 0;\n"
    "    next.disabled = at === cards.length - 1;\n"
    "    // A button that can no longer be used gives the focus to the card.\n"
    "    if (document.activeElement && document.activeElement.disabled) {\n"
    "      card.focus();\n"
    "    }\n"
    "  }\n"
    "  function turn() {\n"
    "    side = 1 - side;\n"
    "    show();\n"
    "  }\n"
    "  function move(by) {\n"
    "    if (at + by >= 0 && at + by < cards.length) {\n"
    "      at += by;\n"
    "      side = 0;\n"
    "      show();\n"
    "    }\n"
    "  }\n"
    "  card.addEventListener('click', turn);\n"
    "  $('turn').addEventListener('click', turn);\n"
    "  previous.addEventListener('click', function () { move(-1); });\n"
    "  next.addEventListener('click', function () { move(1); });\n"
    "  shuffle.addEventListener('click', function () {\n"
    "    shuffled = !shuffled;\n"
    "    shuffle.textContent = shuffled ? 'In order' : 'Shuffle';\n"
    "    setOrder();\n"
    "    show();\n"
    "  });\n"
    "  document.addEventListener('keydown', function (event) {\n"
    "    if (event.altKey || event.ctrlKey || event.metaKey) {\n"
    "      return;\n"
    "    }\n"
    "    var on = event.target.closest ? event.target.closest('a, button') : null;\n"
    "    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {\n"
    "      move(event.key === 'ArrowLeft' ? -1 : 1);\n"
    "      event.preventDefault();\n"
    "    } else if ((event.key === ' ' || event.key === 'Enter') && !on) {\n"
    "      // A focused button or link does what it does itself.\n"
    "      turn();\n"
    "      event.preventDefault();\n"
    "    }\n"
    "  });\n"
    "  setOrder();\n"
    "  $('cards').hidden = true;\n"
    "  $('study').hidden = false;\n"
    "  show();\n"
    "})();\n"
    "</script>\n"
    "</body>\n"
    "</html>\n";

/* The print page: the title is the set name and this. Sheets of 2 x 4 cards
 * of 90 x 60 mm, centred across the paper, so that a back sheet printed
 * mirrored (flipped on the long edge) lies behind its front sheet on A4 and
 * on Letter alike. */
static const char kPrintTitle[] = ": cards to print";
static const char kPrintStyle[] =
    "@page{margin:0}\n"
    ".sheet{display:grid;grid-template-columns:repeat(2,minmax(0,90mm));"
    "grid-auto-rows:minmax(8rem,auto);justify-content:center;margin:0 0 1rem}\n"
    ".card{position:relative;display:flex;align-items:center;justify-content:center;"
    "box-sizing:border-box;padding:6mm;border:.3mm dashed #6b6b6b;text-align:center;"
    "font-size:14pt;overflow:hidden;overflow-wrap:anywhere}\n"
    ".card img{max-width:100%;max-height:40mm}\n"
    ".number{position:absolute;top:1.5mm;left:2mm;font-size:8pt;color:#595959}\n"
    ".blank{border-color:transparent}\n"
    "@media print{\n"
    "body{max-width:none;padding:0}\n"
    ".screen{display:none}\n"
    ".sheet{grid-template-columns:repeat(2,90mm);grid-auto-rows:60mm;margin:0;"
    "padding-top:12mm;break-after:page}\n"
    ".sheet:last-child{break-after:auto}\n"
    "}\n";
/* After the heading: what to do (on screen only), the paper choice and the
 * start of the sheets; then the sheets. */
static const char kPrintBeforeSheets[] =
    " - cards to print</h1>\n"
    "<nav aria-label=\"The set\" class=\"screen\">\n"
    "<ul>\n"
    "<li><a href=\"index.html\">All cards</a></li>\n"
    "<li><a href=\"study.html\">Study the cards one at a time</a></li>\n"
    "</ul>\n"
    "</nav>\n"
    "<div class=\"screen\">\n"
    "<p>Each sheet of fronts is followed by the sheet of their backs. Print "
    "double-sided, flipping on the long edge, and every back lands behind its "
    "front; then cut along the dashed lines.</p>\n"
    "<fieldset>\n"
    "<legend>Paper</legend>\n"
    "<label><input type=\"radio\" name=\"paper\" value=\"auto\" checked> "
    "The printer's own</label>\n"
    "<label><input type=\"radio\" name=\"paper\" value=\"A4\"> A4</label>\n"
    "<label><input type=\"radio\" name=\"paper\" value=\"letter\"> Letter</label>\n"
    "</fieldset>\n"
    "<p><button type=\"button\" id=\"print\">Print</button></p>\n"
    "</div>\n"
    "</header>\n"
    "<main>\n";
/* A sheet's heading on screen: "Sheet ", its number, then this and whether
 * it holds fronts or backs, then the sheet. */
static const char kPrintSheetHeading[] = "<h2 class=\"screen\">Sheet ";
static const char kPrintFronts[] = ": fronts</h2>\n<div class=\"sheet\">\n";
static const char kPrintBacks[] =
    ": backs (mirrored)</h2>\n<div class=\"sheet\">\n";
/* One side of a card: its number, then its text. */
static const char kPrintCardNumber[] = "<div class=\"card\"><span class=\"number\">";
static const char kPrintCardText[] = "</span><div dir=\"auto\">";
static const char kPrintCardEnd[] = "</div></div>\n";
/* The place of a card missing from a back sheet's row, so that each back
 * keeps its place behind its front. */
static const char kPrintBlank[] = "<div class=\"card blank\"></div>\n";
static const char kPrintSheetEnd[] = "</div>\n";
/* After the last sheet: the script of the paper choice and the Print button. */
static const char kPrintEnd[] =
    "</main>\n"
    "<script>\n"
    "(function () {\n"
    "  'use strict';\n"
    "  var paper = document.createElement('style');\n"
    "  document.head.appendChild(paper);\n"
    "  document.querySelectorAll('input[name=paper]').forEach(function (input) {\n"
    "    input.addEventListener('change', function () {\n"
    "      paper.textContent = '@page{size:' + input.value + '}';\n"
    "    });\n"
    "  });\n"
    "  document.getElementById('print').addEventListener('click', function () {\n"
    "    window.print();\n"
    "  });\n"
    "})();\n"
    "</script>\n"
    "</body>\n"
    "</html>\n";

/* The pages past either end of the set: the title is the set name and this. */
static const char kStartTitle[] = ": the start of the set";
static const char kEndTitle[] = ": the end of the set";
/* After the heading: where the set starts or ends (then the card's number),
 * then the links out: the first card's page, the last card's page and the
 * start page. */
static const char kStartSays[] =
    "</h1>\n"
    "</header>\n"
    "<main>\n"
    "<p>This is the start of the set: there is no card before card ";
static const char kEndSays[] =
    "</h1>\n"
    "</header>\n"
    "<main>\n"
    "<p>This is the end of the set: there is no card after card ";
static const char kEndFirstLink[] = ".</p>\n<ul class=\"links\">\n<li><a href=\"";
static const char kEndLastLink[] = "\">First card</a></li>\n<li><a href=\"";
static const char kEndAfterLinks[] =
    "\">Last card</a></li>\n"
    "<li><a href=\"index.html\">All cards</a></li>\n"
    "</ul>\n"
    "</main>\n"
    "</body>\n"
    "</html>\n";

#endif
