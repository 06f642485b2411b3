#include "makeset/earlier.h"

#include <map>
#include <set>

#include "makeset/builtin_theme.h"
#include "platform/platform.h"
#include "text/pagename.h"
#include "text/text.h"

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
                        std::string& removed, std::string& reason) {
    if (cardsmade < 1) {
        return true;
    }
    // Only the names to remove are kept, so that a large set's folder costs
    // no memory of its own.
    std::set<std::string> leftovers;
    // Each page past the set's end by name, with its number (negative for a side A).
    std::map<std::string, int> pages;
    std::string why;
    const bool listed = forEachEntry(
        folder,
        [&](const std::string& name, EntryKind kind) {
            if (kind != EntryKind::regular) {
                return;
            }
            std::string base;
            char side = 'a';
            if (besideName(name, base)) {
                if (pageNumber(base, prefix, side) > 0 || isThemeImage(base)) {
                    leftovers.insert(name);
                }
                return;
            }
            // The page past the set's end is written anew in its place, keeping its mode.
            const int number = pageNumber(name, prefix, side);
            if (number > cardsmade && !(side == 'a' && number - 1 == cardsmade)) {
                pages.emplace(name, side == 'b' ? number : -number);
            }
        },
        why);
    if (!listed) {
        reason = "Could not look for cards of an earlier set in " + folder + ": " + why;
        return false;
    }
    bool removedall = true;
    std::set<int> cards;
    const auto remove = [&](const std::string& name) {
        if (removeFile(folder + name, why)) {
            return true;
        }
        addLine(reason, "Could not remove " + folder + name + ", left from an earlier run: " + why);
        removedall = false;
        return false;
    };
    // A card of the earlier set has its side B; a side A alone past the end
    // is the page that told that the earlier set ended there.
    for (const auto& [name, number] : pages) {
        if (remove(name) && number > 0) {
            cards.insert(number);
        }
    }
    for (const std::string& name : leftovers) {
        remove(name);
    }
    if (!cards.empty()) {
        removed = "Removed card(s) " + cardRanges(cards) + " of the earlier set: this set has " +
                  std::to_string(cardsmade) + " card(s).";
    }
    return removedall;
}
