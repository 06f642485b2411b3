#include "text/headings.h"

#include <algorithm>
#include <iterator>

#include "text/decode.h"

// Decodes the UTF-8 character at `at` of `text` and moves past it; a byte
// that starts no character is taken as it is.
static char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

// `code` in lower case, for the letters of the languages whose headings are
// known; Turkish dotted and dotless i both as i, and Arabic alef with hamza
// or madda as a bare alef, as headings are written either way.
static char32_t foldLetter(char32_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7) ||
        (code >= 0x410 && code <= 0x42F)) {
        return code + 0x20;
    }
    if (code >= 0x400 && code <= 0x40F) {
        return code + 0x50;
    }
    if (code == 0x130 || code == 0x131) {
        return 'i';
    }
    if (code == 0x178) {
        return 0xFF;
    }
    // Latin Extended-A pairs a capital with the small letter after it, the
    // capital even from U+0100 and U+014A on, odd from U+0139 and U+0179 on.
    const bool evencapital = (code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177);
    const bool oddcapital = (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
    if ((evencapital && code % 2 == 0) || (oddcapital && code % 2 == 1) || code == 0x490) {
        return code + 1;
    }
    if (code == 0x622 || code == 0x623 || code == 0x625) {
        return 0x627;
    }
    return code;
}

// `cell` as headings are compared: in lower case (foldLetter), without spaces.
static std::string headingKey(const std::string& cell) {
    std::string key;
    for (std::size_t at = 0; at < cell.size();) {
        const char32_t code = nextCodePoint(cell, at);
        if (code != ' ' && code != '\t' && code != 0xA0) {
            appendUtf8(foldLetter(code), key);
        }
    }
    return key;
}

// The names of the languages, keyed as headingKey keys them, in the
// languages a teacher here may write them in: English, German, French,
// Spanish, Italian, Portuguese, Dutch, Polish, Russian, Ukrainian, Turkish
// (its dotless i as i), Arabic (its alef bare), Chinese and Japanese.
static const char* const kLanguageNames[][2] = {
    // English
    {"english", "en"},
    {"german", "de"},
    {"french", "fr"},
    {"spanish", "es"},
    {"italian", "it"},
    {"portuguese", "pt"},
    {"dutch", "nl"},
    {"polish", "pl"},
    {"russian", "ru"},
    {"ukrainian", "uk"},
    {"turkish", "tr"},
    {"arabic", "ar"},
    {"chinese", "zh"},
    {"japanese", "ja"},
    // German
    {"englisch", "en"},
    {"deutsch", "de"},
    {"franz\u00f6sisch", "fr"},
    {"spanisch", "es"},
    {"italienisch", "it"},
    {"portugiesisch", "pt"},
    {"niederl\u00e4ndisch", "nl"},
    {"holl\u00e4ndisch", "nl"},
    {"polnisch", "pl"},
    {"russisch", "ru"},
    {"ukrainisch", "uk"},
    {"t\u00fcrkisch", "tr"},
    {"arabisch", "ar"},
    {"chinesisch", "zh"},
    {"japanisch", "ja"},
    // French
    {"anglais", "en"},
    {"allemand", "de"},
    {"fran\u00e7ais", "fr"},
    {"espagnol", "es"},
    {"italien", "it"},
    {"portugais", "pt"},
    {"n\u00e9erlandais", "nl"},
    {"polonais", "pl"},
    {"russe", "ru"},
    {"ukrainien", "uk"},
    {"turc", "tr"},
    {"arabe", "ar"},
    {"chinois", "zh"},
    {"japonais", "ja"},
    // Spanish (italiano, turco and \u00e1rabe are Italian's and Portuguese's too)
    {"ingl\u00e9s", "en"},
    {"alem\u00e1n", "de"},
    {"franc\u00e9s", "fr"},
    {"espa\u00f1ol", "es"},
    {"italiano", "it"},
    {"portugu\u00e9s", "pt"},
    {"neerland\u00e9s", "nl"},
    {"holand\u00e9s", "nl"},
    {"polaco", "pl"},
    {"ruso", "ru"},
    {"ucraniano", "uk"},
    {"turco", "tr"},
    {"\u00e1rabe", "ar"},
    {"chino", "zh"},
    {"japon\u00e9s", "ja"},
    // Italian
    {"inglese", "en"},
    {"tedesco", "de"},
    {"francese", "fr"},
    {"spagnolo", "es"},
    {"portoghese", "pt"},
    {"olandese", "nl"},
    {"polacco", "pl"},
    {"russo", "ru"},
    {"ucraino", "uk"},
    {"arabo", "ar"},
    {"cinese", "zh"},
    {"giapponese", "ja"},
    // Portuguese
    {"ingl\u00eas", "en"},
    {"alem\u00e3o", "de"},
    {"franc\u00eas", "fr"},
    {"espanhol", "es"},
    {"portugu\u00eas", "pt"},
    {"holand\u00eas", "nl"},
    {"neerland\u00eas", "nl"},
    {"polon\u00eas", "pl"},
    {"chin\u00eas", "zh"},
    {"japon\u00eas", "ja"},
    // Dutch (russisch and arabisch are German's too)
    {"engels", "en"},
    {"duits", "de"},
    {"frans", "fr"},
    {"spaans", "es"},
    {"italiaans", "it"},
    {"portugees", "pt"},
    {"nederlands", "nl"},
    {"pools", "pl"},
    {"oekra\u00efens", "uk"},
    {"turks", "tr"},
    {"chinees", "zh"},
    {"japans", "ja"},
    // Polish
    {"angielski", "en"},
    {"niemiecki", "de"},
    {"francuski", "fr"},
    {"hiszpa\u0144ski", "es"},
    {"w\u0142oski", "it"},
    {"portugalski", "pt"},
    {"niderlandzki", "nl"},
    {"holenderski", "nl"},
    {"polski", "pl"},
    {"rosyjski", "ru"},
    {"ukrai\u0144ski", "uk"},
    {"turecki", "tr"},
    {"arabski", "ar"},
    {"chi\u0144ski", "zh"},
    {"japo\u0144ski", "ja"},
    // Russian
    {"\u0430\u043d\u0433\u043b\u0438\u0439\u0441\u043a\u0438\u0439", "en"},
    {"\u043d\u0435\u043c\u0435\u0446\u043a\u0438\u0439", "de"},
    {"\u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441\u043a\u0438\u0439", "fr"},
    {"\u0438\u0441\u043f\u0430\u043d\u0441\u043a\u0438\u0439", "es"},
    {"\u0438\u0442\u0430\u043b\u044c\u044f\u043d\u0441\u043a\u0438\u0439", "it"},
    {"\u043f\u043e\u0440\u0442\u0443\u0433\u0430\u043b\u044c\u0441\u043a\u0438\u0439", "pt"},
    {"\u043d\u0438\u0434\u0435\u0440\u043b\u0430\u043d\u0434\u0441\u043a\u0438\u0439", "nl"},
    {"\u0433\u043e\u043b\u043b\u0430\u043d\u0434\u0441\u043a\u0438\u0439", "nl"},
    {"\u043f\u043e\u043b\u044c\u0441\u043a\u0438\u0439", "pl"},
    {"\u0440\u0443\u0441\u0441\u043a\u0438\u0439", "ru"},
    {"\u0443\u043a\u0440\u0430\u0438\u043d\u0441\u043a\u0438\u0439", "uk"},
    {"\u0442\u0443\u0440\u0435\u0446\u043a\u0438\u0439", "tr"},
    {"\u0430\u0440\u0430\u0431\u0441\u043a\u0438\u0439", "ar"},
    {"\u043a\u0438\u0442\u0430\u0439\u0441\u043a\u0438\u0439", "zh"},
    {"\u044f\u043f\u043e\u043d\u0441\u043a\u0438\u0439", "ja"},
    // Ukrainian
    {"\u0430\u043d\u0433\u043b\u0456\u0439\u0441\u044c\u043a\u0430", "en"},
    {"\u043d\u0456\u043c\u0435\u0446\u044c\u043a\u0430", "de"},
    {"\u0444\u0440\u0430\u043d\u0446\u0443\u0437\u044c\u043a\u0430", "fr"},
    {"\u0456\u0441\u043f\u0430\u043d\u0441\u044c\u043a\u0430", "es"},
    {"\u0456\u0442\u0430\u043b\u0456\u0439\u0441\u044c\u043a\u0430", "it"},
    {"\u043f\u043e\u0440\u0442\u0443\u0433\u0430\u043b\u044c\u0441\u044c\u043a\u0430", "pt"},
    {"\u043d\u0456\u0434\u0435\u0440\u043b\u0430\u043d\u0434\u0441\u044c\u043a\u0430", "nl"},
    {"\u043f\u043e\u043b\u044c\u0441\u044c\u043a\u0430", "pl"},
    {"\u0440\u043e\u0441\u0456\u0439\u0441\u044c\u043a\u0430", "ru"},
    {"\u0443\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430", "uk"},
    {"\u0442\u0443\u0440\u0435\u0446\u044c\u043a\u0430", "tr"},
    {"\u0430\u0440\u0430\u0431\u0441\u044c\u043a\u0430", "ar"},
    {"\u043a\u0438\u0442\u0430\u0439\u0441\u044c\u043a\u0430", "zh"},
    {"\u044f\u043f\u043e\u043d\u0441\u044c\u043a\u0430", "ja"},
    // Turkish
    {"ingilizce", "en"},
    {"almanca", "de"},
    {"fransizca", "fr"},
    {"ispanyolca", "es"},
    {"italyanca", "it"},
    {"portekizce", "pt"},
    {"felemenk\u00e7e", "nl"},
    {"hollandaca", "nl"},
    {"leh\u00e7e", "pl"},
    {"rus\u00e7a", "ru"},
    {"ukraynaca", "uk"},
    {"t\u00fcrk\u00e7e", "tr"},
    {"arap\u00e7a", "ar"},
    {"\u00e7ince", "zh"},
    {"japonca", "ja"},
    // Arabic
    {"\u0627\u0644\u0627\u0646\u062c\u0644\u064a\u0632\u064a\u0629", "en"},
    {"\u0627\u0644\u0627\u0646\u0643\u0644\u064a\u0632\u064a\u0629", "en"},
    {"\u0627\u0644\u0627\u0644\u0645\u0627\u0646\u064a\u0629", "de"},
    {"\u0627\u0644\u0641\u0631\u0646\u0633\u064a\u0629", "fr"},
    {"\u0627\u0644\u0627\u0633\u0628\u0627\u0646\u064a\u0629", "es"},
    {"\u0627\u0644\u0627\u064a\u0637\u0627\u0644\u064a\u0629", "it"},
    {"\u0627\u0644\u0628\u0631\u062a\u063a\u0627\u0644\u064a\u0629", "pt"},
    {"\u0627\u0644\u0647\u0648\u0644\u0646\u062f\u064a\u0629", "nl"},
    {"\u0627\u0644\u0628\u0648\u0644\u0646\u062f\u064a\u0629", "pl"},
    {"\u0627\u0644\u0631\u0648\u0633\u064a\u0629", "ru"},
    {"\u0627\u0644\u0627\u0648\u0643\u0631\u0627\u0646\u064a\u0629", "uk"},
    {"\u0627\u0644\u062a\u0631\u0643\u064a\u0629", "tr"},
    {"\u0627\u0644\u0639\u0631\u0628\u064a\u0629", "ar"},
    {"\u0627\u0644\u0635\u064a\u0646\u064a\u0629", "zh"},
    {"\u0627\u0644\u064a\u0627\u0628\u0627\u0646\u064a\u0629", "ja"},
    // Chinese, simplified and traditional (\u82f1\u8a9e and the like are Japanese's too)
    {"\u82f1\u8bed", "en"},
    {"\u82f1\u6587", "en"},
    {"\u5fb7\u8bed", "de"},
    {"\u5fb7\u6587", "de"},
    {"\u6cd5\u8bed", "fr"},
    {"\u6cd5\u6587", "fr"},
    {"\u897f\u73ed\u7259\u8bed", "es"},
    {"\u610f\u5927\u5229\u8bed", "it"},
    {"\u8461\u8404\u7259\u8bed", "pt"},
    {"\u8377\u5170\u8bed", "nl"},
    {"\u6ce2\u5170\u8bed", "pl"},
    {"\u4fc4\u8bed", "ru"},
    {"\u4fc4\u6587", "ru"},
    {"\u4e4c\u514b\u5170\u8bed", "uk"},
    {"\u571f\u8033\u5176\u8bed", "tr"},
    {"\u963f\u62c9\u4f2f\u8bed", "ar"},
    {"\u4e2d\u6587", "zh"},
    {"\u6c49\u8bed", "zh"},
    {"\u6f22\u8a9e", "zh"},
    {"\u65e5\u8bed", "ja"},
    {"\u65e5\u6587", "ja"},
    {"\u82f1\u8a9e", "en"},
    {"\u5fb7\u8a9e", "de"},
    {"\u6cd5\u8a9e", "fr"},
    {"\u4fc4\u8a9e", "ru"},
    // Japanese
    {"\u30c9\u30a4\u30c4\u8a9e", "de"},
    {"\u30d5\u30e9\u30f3\u30b9\u8a9e", "fr"},
    {"\u30b9\u30da\u30a4\u30f3\u8a9e", "es"},
    {"\u30a4\u30bf\u30ea\u30a2\u8a9e", "it"},
    {"\u30dd\u30eb\u30c8\u30ac\u30eb\u8a9e", "pt"},
    {"\u30aa\u30e9\u30f3\u30c0\u8a9e", "nl"},
    {"\u30dd\u30fc\u30e9\u30f3\u30c9\u8a9e", "pl"},
    {"\u30ed\u30b7\u30a2\u8a9e", "ru"},
    {"\u30a6\u30af\u30e9\u30a4\u30ca\u8a9e", "uk"},
    {"\u30c8\u30eb\u30b3\u8a9e", "tr"},
    {"\u30a2\u30e9\u30d3\u30a2\u8a9e", "ar"},
    {"\u4e2d\u56fd\u8a9e", "zh"},
    {"\u65e5\u672c\u8a9e", "ja"},
};

// The words that head a sheet's columns other than languages' names, keyed
// as headingKey keys them, in the same languages.
static const char* const kHeadingWords[] = {
    // English
    "front",
    "back",
    "sidea",
    "sideb",
    "question",
    "answer",
    "term",
    "definition",
    "word",
    "translation",
    "meaning",
    // German
    "vorderseite",
    "r\u00fcckseite",
    "seitea",
    "seiteb",
    "frage",
    "antwort",
    "begriff",
    "definition",
    "wort",
    "\u00fcbersetzung",
    "bedeutung",
    // French
    "recto",
    "verso",
    "facea",
    "faceb",
    "r\u00e9ponse",
    "terme",
    "d\u00e9finition",
    "mot",
    "traduction",
    "sens",
    "signification",
    // Spanish
    "anverso",
    "reverso",
    "ladoa",
    "ladob",
    "pregunta",
    "respuesta",
    "t\u00e9rmino",
    "definici\u00f3n",
    "palabra",
    "traducci\u00f3n",
    "significado",
    // Italian
    "fronte",
    "retro",
    "latoa",
    "latob",
    "domanda",
    "risposta",
    "termine",
    "definizione",
    "parola",
    "traduzione",
    "significato",
    // Portuguese
    "frente",
    "pergunta",
    "resposta",
    "termo",
    "defini\u00e7\u00e3o",
    "palavra",
    "tradu\u00e7\u00e3o",
    // Dutch
    "voorkant",
    "achterkant",
    "kanta",
    "kantb",
    "vraag",
    "antwoord",
    "definitie",
    "woord",
    "vertaling",
    "betekenis",
    // Polish
    "prz\u00f3d",
    "ty\u0142",
    "stronaa",
    "stronab",
    "pytanie",
    "odpowied\u017a",
    "termin",
    "definicja",
    "s\u0142owo",
    "t\u0142umaczenie",
    "znaczenie",
    // Russian
    "\u043b\u0438\u0446\u0435\u0432\u0430\u044f\u0441\u0442\u043e\u0440\u043e\u043d\u0430",
    "\u043e\u0431\u043e\u0440\u043e\u0442",
    "\u0432\u043e\u043f\u0440\u043e\u0441",
    "\u043e\u0442\u0432\u0435\u0442",
    "\u0442\u0435\u0440\u043c\u0438\u043d",
    "\u043e\u043f\u0440\u0435\u0434\u0435\u043b\u0435\u043d\u0438\u0435",
    "\u0441\u043b\u043e\u0432\u043e",
    "\u043f\u0435\u0440\u0435\u0432\u043e\u0434",
    "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435",
    // Ukrainian
    "\u043f\u0438\u0442\u0430\u043d\u043d\u044f",
    "\u0432\u0456\u0434\u043f\u043e\u0432\u0456\u0434\u044c",
    "\u0442\u0435\u0440\u043c\u0456\u043d",
    "\u0432\u0438\u0437\u043d\u0430\u0447\u0435\u043d\u043d\u044f",
    "\u043f\u0435\u0440\u0435\u043a\u043b\u0430\u0434",
    "\u0437\u043d\u0430\u0447\u0435\u043d\u043d\u044f",
    // Turkish (dotless i as i)
    "\u00f6ny\u00fcz",
    "arkay\u00fcz",
    "soru",
    "cevap",
    "yanit",
    "terim",
    "tanim",
    "kelime",
    "s\u00f6zc\u00fck",
    "\u00e7eviri",
    "anlam",
    // Arabic (alef bare)
    "\u0633\u0624\u0627\u0644",
    "\u062c\u0648\u0627\u0628",
    "\u0627\u062c\u0627\u0628\u0629",
    "\u0645\u0635\u0637\u0644\u062d",
    "\u062a\u0639\u0631\u064a\u0641",
    "\u0643\u0644\u0645\u0629",
    "\u062a\u0631\u062c\u0645\u0629",
    "\u0645\u0639\u0646\u0649",
    // Chinese, simplified and traditional
    "\u6b63\u9762",
    "\u80cc\u9762",
    "\u95ee\u9898",
    "\u554f\u984c",
    "\u7b54\u6848",
    "\u672f\u8bed",
    "\u8853\u8a9e",
    "\u5b9a\u4e49",
    "\u5b9a\u7fa9",
    "\u5355\u8bcd",
    "\u55ae\u8a5e",
    "\u8bcd\u8bed",
    "\u7ffb\u8bd1",
    "\u7ffb\u8b6f",
    "\u610f\u601d",
    // Japanese
    "\u8868",
    "\u88cf",
    "\u8cea\u554f",
    "\u7b54\u3048",
    "\u56de\u7b54",
    "\u7528\u8a9e",
    "\u5b9a\u7fa9",
    "\u5358\u8a9e",
    "\u8a00\u8449",
    "\u7ffb\u8a33",
    "\u610f\u5473",
};

std::string languageOfHeading(const std::string& cell) {
    const std::string key = headingKey(cell);
    for (const auto& name : kLanguageNames) {
        if (key == name[0]) {
            return name[1];
        }
    }
    return "";
}

std::string headingOfLanguage(const std::string& code) {
    // The list names each language in English first.
    for (const auto& name : kLanguageNames) {
        if (code == name[1]) {
            std::string heading = name[0];
            heading[0] = static_cast<char>(heading[0] - 'a' + 'A');
            return heading;
        }
    }
    return "";
}

bool isHeadingCell(const std::string& cell) {
    const std::string key = headingKey(cell);
    return std::any_of(std::begin(kHeadingWords), std::end(kHeadingWords),
                       [&key](const char* word) { return key == word; }) ||
           !languageOfHeading(cell).empty();
}
