#include "pages/earlier.h"

#include <climits>
#include <map>
#include <ostream>
#include <set>

#include "folderprep/builtin_theme.h"
#include "platform/platform.h"

// What follows the card number in a page's file name: the two sides' endings.
static const char kSideA[] = "sidea.html";
static const char kSideB[] = "sideb.html";
// What saveFile adds to the name of a file it writes beside another.
static const char kBeside[] = ".new";

// True when `text` ends with `end`.
static bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The card number of `name` when it is the file name of a page of the set
// whose pages begin with `prefix`, exactly as the card loop spells one (the
// number in plain decimal, from 1 up); 0 when it is not.
static int pageNumber(const std::string& name, const std::string& prefix) {
    const std::size_t ending = sizeof kSideA - 1;
    if (name.size() <= prefix.size() + ending || name.compare(0, prefix.size(), prefix) != 0 ||
        !(endsWith(name, kSideA) || endsWith(name, kSideB))) {
        return 0;
    }
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - ending);
    if (digits.size() > 10 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const long long number = std::stoll(digits);
    return number <= INT_MAX ? static_cast<int>(number) : 0;
}

// True when `name` is the name of a theme image.
static bool isThemeImage(const std::string& name) {
    for (const ThemeFile& file : builtinTheme) {
        if (name == file.name) {
            return true;
        }
    }
    return false;
}

// The cards `numbers` as the line that tells of them names them: "3", "3 to
// 5", "3 to 5 and 8".
static std::string cardRanges(const std::set<int>& numbers) {
    std::string text;
    for (auto it = numbers.begin(); it != numbers.end();) {
        const int first = *it;
        int last = first;
        while (++it != numbers.end() && *it == last + 1) {
            ++last;
        }
        if (!text.empty()) {
            text += it == numbers.end() ? " and " : ", ";
        }
        text += std::to_string(first);
        if (last != first) {
            text += " to " + std::to_string(last);
        }
    }
    return text;
}

bool removeEarlierCards(const std::string& folder, const std::string& prefix, int cardsmade,
                        std::ostream& out, std::ostream& err) {
    if (cardsmade < 1) {
        return true;
    }
    // Only the names to remove are kept, so that a large set's folder costs
    // no memory of its own.
    std::set<std::string> leftovers;
    std::map<std::string, int> pages;
    std::string reason;
    const bool listed = forEachRegularFile(
        folder,
        [&](const std::string& name) {
            if (endsWith(name, kBeside)) {
                const std::string base = name.substr(0, name.size() - (sizeof kBeside - 1));
                if (pageNumber(base, prefix) > 0 || isThemeImage(base)) {
                    leftovers.insert(name);
                }
                return;
            }
            const int number = pageNumber(name, prefix);
            if (number > cardsmade) {
                pages.emplace(name, number);
            }
        },
        reason);
    if (!listed) {
        err << "Could not look for cards of an earlier set in " << folder << ": " << reason
            << std::endl;
        return false;
    }
    bool removedall = true;
    std::set<int> cards;
    const auto remove = [&](const std::string& name) {
        if (removeFile(folder + name, reason)) {
            return true;
        }
        err << "Could not remove " << folder << name << ", left from an earlier run: " << reason
            << std::endl;
        removedall = false;
        return false;
    };
    // A card of the earlier set has its side B; a side A alone past the end
    // is the page that told that the earlier set ended there.
    for (const auto& [name, number] : pages) {
        if (remove(name) && endsWith(name, kSideB)) {
            cards.insert(number);
        }
    }
    for (const std::string& name : leftovers) {
        remove(name);
    }
    if (!cards.empty()) {
        out << "Removed card(s) " << cardRanges(cards) << " of the earlier set: this set has "
            << cardsmade << " card(s)." << std::endl;
    }
    return removedall;
}
