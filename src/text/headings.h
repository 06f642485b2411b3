// The headings of a sheet's columns: the names of languages and words such as
// Front and Back, in the languages a teacher here may write them in, as
// src/text/names/ lists them.
#pragma once

#include <string>

// The BCP 47 code of the language that `cell` names, in any of the languages
// a teacher here may write the headings in ("Deutsch", "German", "allemand"
// and "немецкий" give "de"), or by its code ("DE"), case and spaces aside,
// and as teachers dress it: with a ":" or a "(...)" after it, with the
// word for language ("Английский язык", "język angielski", "j. angielski"),
// as "in German" ("по-немецки", "po niemiecku") or with Turkish's possessive
// ending ("Almancası"); empty when it names none.
std::string languageOfHeading(const std::string& cell);

// The heading that names the language of the code `code` (its English name,
// "German" for "de"), which languageOfHeading reads back as `code`; empty
// when no name of the list gives just that code ("de-AT", "sr").
std::string headingOfLanguage(const std::string& code);

// True when `cell` is a heading of a sheet's column: a language's name
// (languageOfHeading) or a word such as Front, Back, Question, Answer, Term,
// Definition, Word, Translation in one of those languages, case and spaces
// aside, dressed as languageOfHeading takes it.
bool isHeadingCell(const std::string& cell);

// True when `cell` looks like a heading whether or not it is known: a word
// or three at most, beginning with a capital, with no digit and no end of a
// sentence (".", "?", "!").
bool looksLikeHeading(const std::string& cell);
