/*
 * Reads tab-separated name lists into entries with one summed count per lower-case spelling. Each
 * list passes through rows, count_of and as_name: a bad count ends the read with an error naming
 * file and line, while a word not written as a name is skipped. Counts gather in maps, where
 * merge_yo joins the "е" and "ё" spellings before any minimum count is applied, and sort_by_count
 * then puts the commonest first. First names have their gender settled before that merge, because
 * several steps move counts between the men's and the women's map.
 */
#include "tools/namelex/name_lists.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "tools/namelex/text.h"

namespace namelex {
namespace {

// The fields are views into the list's text, which must outlive the row. There is at least one
// field, since rows stores a field before it looks for the end of the line, so fields[0] can be
// read without a check.
struct Row {
  std::vector<std::string_view> fields;
  std::size_t line;
};

// The rows after the header line; empty lines are skipped, a final carriage
// return dropped.
std::vector<Row> rows(std::string_view tsv) {
  std::vector<Row> out;
  std::size_t line = 0;
  while (!tsv.empty()) {
    std::size_t end = tsv.find('\n');
    // Without a final newline, end is npos and substr takes all that is left, so the last line is
    // still read.
    std::string_view text = tsv.substr(0, end);
    tsv = end == std::string_view::npos ? std::string_view() : tsv.substr(end + 1);
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The line number has already gone up for skipped lines, so error messages give the line's
    // true place in the file.
    if (line == 1 || text.empty()) continue;
    Row row{{}, line};
    std::size_t start = 0;
    while (true) {
      std::size_t tab = text.find('\t', start);
      // A tab at the end of a line yields one more, empty field: "Анна", 5 and a closing tab make
      // three fields. read_first_names treats that like a missing gender.
      row.fields.push_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    out.push_back(std::move(row));
  }
  return out;
}

base::Result<std::uint64_t> count_of(const Row& row, std::string_view file) {
  std::uint64_t value = 0;
  const std::string_view text = row.fields.size() > 1 ? row.fields[1] : std::string_view();
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end comparison is what rejects
  // "12x". A minus sign or a value beyond 64 bits sets ec, and a missing column arrives as empty
  // text.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    return base::Error(std::string(file) + ": line " + std::to_string(row.line) + ": bad count");
  }
  return value;
}

// The word in lower case when it is written as a name: each hyphen-joined
// part a capital Cyrillic letter followed by at least one lower-case one.
std::optional<std::string> as_name(std::string_view text) {
  const std::u32string word = to_utf32(text);
  std::size_t part = 0;
  // Runs one step past the last letter so that the final part gets the same length check as one
  // closed by a hyphen. "Анна-М" fails there with a part of one letter, and empty text fails at
  // once.
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i == word.size() || word[i] == U'-') {
      if (part < 2) return std::nullopt;
      part = 0;
      continue;
    }
    if (part == 0 ? !is_cyrillic_upper(word[i]) : !is_cyrillic_lower(word[i])) return std::nullopt;
    ++part;
  }
  return to_utf8(lower(word));
}

bool ends_with(std::string_view word, std::string_view tail) { return word.ends_with(tail); }

// Moves the counts of "е" spellings onto the "ё" spelling the map also
// holds ("артем" onto "артём").
void merge_yo(std::map<std::string, std::uint64_t>& counts) {
  std::map<std::string, std::string> yo;  // spelling with е -> spelling with ё
  for (const auto& [word, count] : counts) {
    if (word.find("ё") == std::string::npos) continue;
    std::u32string plain = to_utf32(word);
    std::replace(plain.begin(), plain.end(), U'ё', U'е');
    const std::string key = to_utf8(plain);
    auto it = yo.find(key);
    // When several "ё" spellings reduce to the same "е" spelling, the commonest becomes the
    // target; on a tie the first in map order stays.
    if (it == yo.end() || counts[it->second] < count) yo[key] = word;
  }
  for (const auto& [plain, with_yo] : yo) {
    auto it = counts.find(plain);
    if (it == counts.end()) continue;
    // With "артем" at 30 and "артём" at 10, "артём" ends at 40 and "артем" is gone. This is a
    // second loop because it erases from the map that the first one walks through. The count is
    // added before the erase, which invalidates the iterator.
    counts[with_yo] += it->second;
    counts.erase(it);
  }
}

template <typename T, typename Count>
void sort_by_count(std::vector<T>& list, Count count, std::string T::*word) {
  std::sort(list.begin(), list.end(), [&](const T& a, const T& b) {
    // Equal counts fall back to the spelling, so different words keep a fixed order although
    // std::sort is not stable.
    if (count(a) != count(b)) return count(a) > count(b);
    return a.*word < b.*word;
  });
}

}  // namespace

base::Result<std::vector<FirstNameEntry>> read_first_names(std::string_view tsv, std::string_view file) {
  return read_first_names({{tsv, file}});
}

base::Result<std::vector<FirstNameEntry>> read_first_names(const std::vector<ListFile>& files) {
  std::map<std::string, std::uint64_t> by_gender[2];  // masculine, feminine
  std::map<std::string, std::uint64_t> unknown;
  for (const ListFile& file : files) {
    for (const Row& row : rows(file.tsv)) {
      base::Result<std::uint64_t> count = count_of(row, file.name);
      if (!count.ok()) return base::Error(count.error());
      std::optional<std::string> name = as_name(row.fields[0]);
      if (!name) continue;
      // Patronymics that stand in a first-name list are dropped before their gender is read, so
      // they do not become first names.
      if (ends_with(*name, "ович") || ends_with(*name, "евич") || ends_with(*name, "овна") ||
          ends_with(*name, "евна") || ends_with(*name, "ична")) {
        continue;
      }
      const std::string_view gender = row.fields.size() > 2 ? row.fields[2] : std::string_view();
      // A gender field that is neither "m", "f" nor empty drops the row without an error, though
      // its count must still parse.
      if (gender == "m") by_gender[0][*name] += *count;
      else if (gender == "f") by_gender[1][*name] += *count;
      else if (gender.empty()) unknown[*name] += *count;
    }
  }
  // Runs after all files are read, so the order of rows does not matter. A name already known
  // takes the gender with the higher count, men on a tie: 7 unknown with 20 masculine and 5
  // feminine makes 27 masculine. Otherwise the ending decides.
  for (const auto& [name, count] : unknown) {
    const bool masculine = by_gender[0].contains(name), feminine = by_gender[1].contains(name);
    int target = -1;
    if (masculine || feminine) {
      target = masculine && (!feminine || by_gender[0][name] >= by_gender[1][name]) ? 0 : 1;
    } else if (ends_with(name, "а") || ends_with(name, "я")) {
      target = 1;
    } else {
      // Decoded first, because a Cyrillic letter takes two bytes in UTF-8. Other endings, "ь"
      // among them, leave target at -1 and the count is dropped.
      const char32_t last = to_utf32(name).back();
      if (is_consonant(last) || last == U'й') target = 0;
    }
    if (target >= 0) by_gender[target][name] += count;
  }
  // Women's names that the list files under men: in "-ь" a masculine name
  // would decline as "Игорь" does, in a consonant as "Олег" does, while a
  // woman's name in a consonant never declines ("Эдит", "Кармен").
  for (const char* name : {"нинель", "любовь", "рахиль", "эсфирь", "юдифь", "адель", "ассоль", "руфь", "эдит",
                           "кармен", "жаклин", "мадлен", "ирэн", "элен", "николь", "изабель", "жизель", "эстер",
                           "рут", "мерседес", "гертруд", "долорес", "дорис", "ширин", "ануш", "айжан", "севиндж",
                           "чулпан"}) {
    // Has to follow the loop over unknown names, which files a name like "кармен" under men by its
    // final consonant; that count moves over here as well.
    auto it = by_gender[0].find(name);
    if (it == by_gender[0].end()) continue;
    by_gender[1][name] += it->second;
    by_gender[0].erase(it);
  }
  // Names that men and women share, whatever gender the list gives them:
  // the rest of the full name decides.
  for (const char* name : {"саша", "женя", "валя", "шура", "саня", "сашенька", "мишель", "марлен"}) {
    const std::uint64_t count = by_gender[0][name] + by_gender[1][name];
    // The lookups above create zero entries for a name the lists do not have, so both are removed
    // again.
    if (count == 0) {
      by_gender[0].erase(name);
      by_gender[1].erase(name);
      continue;
    }
    // Both genders get the full sum and not a share: 30 and 70 become 100 and 100, so neither
    // reading outranks the other.
    by_gender[0][name] = by_gender[1][name] = count;
  }
  std::vector<FirstNameEntry> out;
  for (int g = 0; g < 2; ++g) {
    // Merged within one gender at a time and before the minimum, so two spellings that each fall
    // short can pass together.
    merge_yo(by_gender[g]);
    for (const auto& [name, count] : by_gender[g]) {
      if (count >= kMinFirstNameCount) {
        out.push_back({name, g == 0 ? Gender::kMasculine : Gender::kFeminine, count});
      }
    }
  }
  sort_by_count(out, [](const FirstNameEntry& e) { return e.count; }, &FirstNameEntry::name);
  return out;
}

base::Result<std::vector<PatronymicEntry>> read_patronymics(std::string_view tsv, std::string_view file) {
  std::map<std::string, std::uint64_t> counts[2];  // masculine, feminine
  for (const Row& row : rows(tsv)) {
    base::Result<std::uint64_t> count = count_of(row, file);
    if (!count.ok()) return base::Error(count.error());
    std::optional<std::string> word = as_name(row.fields[0]);
    if (!word || word->find('-') != std::string::npos) continue;
    // A word is kept only if its counterpart can be formed. The dereferences of both converters
    // below depend on that, and merge_yo adds no new spellings.
    if (ends_with(*word, "ич") && feminine_patronymic(*word)) counts[0][*word] += *count;
    else if (ends_with(*word, "на") && masculine_patronymic(*word)) counts[1][*word] += *count;
  }
  merge_yo(counts[0]);
  merge_yo(counts[1]);
  std::map<std::string, PatronymicEntry> pairs;  // by the masculine form
  for (const auto& [masculine, count] : counts[0]) {
    PatronymicEntry& entry = pairs[masculine];
    entry.masculine = masculine;
    entry.masculine_count = count;
  }
  for (const auto& [feminine, count] : counts[1]) {
    // Two women's spellings can lead to one key: "фоминична" through the special table and
    // "фомична" through the general rule both give "фомич". The loser's count is dropped, not
    // added.
    const std::string masculine = *masculine_patronymic(feminine);
    PatronymicEntry& entry = pairs[masculine];
    entry.masculine = masculine;
    // Of two feminine spellings for one masculine form, the commoner wins.
    if (count > entry.feminine_count) {
      entry.feminine = feminine;
      entry.feminine_count = count;
    }
  }
  std::vector<PatronymicEntry> out;
  for (auto& [masculine, entry] : pairs) {
    // One form that is common enough keeps the pair, even if the other is rare or absent from the
    // list.
    if (std::max(entry.masculine_count, entry.feminine_count) < kMinPatronymicCount) continue;
    // Reads the map key, not the entry, to derive a women's form that the list did not supply.
    if (entry.feminine.empty()) entry.feminine = *feminine_patronymic(masculine);
    out.push_back(std::move(entry));
  }
  sort_by_count(out, [](const PatronymicEntry& e) { return e.masculine_count + e.feminine_count; },
                &PatronymicEntry::masculine);
  return out;
}

base::Result<std::vector<SurnameEntry>> read_surnames(std::string_view tsv, std::string_view file) {
  std::map<std::string, std::uint64_t> counts;
  for (const Row& row : rows(tsv)) {
    base::Result<std::uint64_t> count = count_of(row, file);
    if (!count.ok()) return base::Error(count.error());
    std::optional<std::string> word = as_name(row.fields[0]);
    // Double surnames are left out, as surname refuses a hyphen. No minimum applies to the rest,
    // and a woman's form such as "иванова" stays an entry of its own.
    if (word && word->find('-') == std::string::npos) counts[*word] += *count;
  }
  merge_yo(counts);
  std::vector<SurnameEntry> out;
  for (const auto& [surname, count] : counts) out.push_back({surname, count});
  sort_by_count(out, [](const SurnameEntry& e) { return e.count; }, &SurnameEntry::surname);
  return out;
}

}  // namespace namelex
