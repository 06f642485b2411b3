// The headings of a sheet's columns: the names of languages and words such as
// Front and Back, in the languages a teacher here may write them in, as
// src/text/names/ lists them.
#pragma once

#include <string>

// The BCP 47 code of the language that `cell` names, in any of the languages
// a teacher here may write the headings in ("Deutsch", "German", "allemand"
// and "немецкий" give "de"), or by its code ("DE"), case and spaces aside,
// and as teachers dress it: with a ":" or a "(...)" after it (a language tag
// there of the language named, or after a heading word, is the code given:
// "Portuguese (pt-BR)", "Side A (sr-Latn)"), with the
// word for language ("Английский язык", "język angielski", "j. angielski"),
// as "in German" ("по-немецки", "po niemiecku") or with Turkish's possessive
// ending ("Almancası"); empty when it names none.
std::string languageOfHeading(const std::string& cell);

// The heading of a column whose side is in the language `code`, which
// languageOfHeading reads back as `code`: its English name ("German" for
// "de"), with a tag that says more in brackets ("Portuguese (pt-BR)"); a
// language with no name here gives `plain` with its tag ("Side A (sr-Latn)");
// `plain` alone when `code` is empty.
std::string headingOfLanguage(const std::string& code, const std::string& plain);

// True when `cell` is a heading of a sheet's column: a language's name
// (languageOfHeading) or a word such as Front, Back, Question, Answer, Term,
// Definition, Word, Translation in one of those languages, case and spaces
// aside, dressed as languageOfHeading takes it.
bool isHeadingCell(const std::string& cell);

// True when `cell` looks like a heading whether or not it is known: a word
// or three at most, beginning with a capital, with no digit and no end of a
// sentence (".", "?", "!").
bool looksLikeHeading(const std::string& cell);
