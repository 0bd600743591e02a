/*
 * Sweeps the numbertext readers: a row function describes the parameters to vary and stores in
 * row.call a lambda that runs the reader on one set of their values. The description starts with
 * AddInput and adds bounds, field and base where the reader takes them. At call time InputOf turns
 * the arguments into a text and its place. The reader runs, and its result ends as a refusal with
 * a message or as expectations followed by accepted(). Rows share only constants; the SWEEP_ROW
 * lines at the end pair the row functions with entry points, number types and sources.
 */
#include "sweep.h"
#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Every entry point has two rows: one reads a text as a caller gives it, the other the forms a
// number takes in a file (followed by junk, "8e2", "0x40", "1,400.5", a byte-order mark, CR LF),
// given as the text of the file's line, with the file's path and line in the field.

namespace {

using numbertext::Base;
using numbertext::Field;

// Chosen when a row is registered and used twice: AddInput declares the matching parameter, and
// InputOf reads that same parameter back. Both must branch alike, since "text" exists only in Text
// rows and "number" only in FileLine rows.
enum class Source { Text, FileLine };

// The same word is given to the parameters as the field a refusal may name and is written into the
// messages RefusalText builds, so the two stay in step.
const char *const kField = "Width";
const char *const kFile = "number.txt";
// Names of derived texts that hold no number. AddInput demands a refusal for them unless the entry
// point takes any text.
const std::vector<std::string> kNoNumbers = {"empty text", "unknown name", "5000 characters", "invalid UTF-8"};

struct Input {
    std::string text;
    std::string file;
    int line = 0;
    Field field(const std::string &name) const { return Field(name, file, line); }
};

// What an entry point takes of a text: it only finds where a number lies (every text), it takes
// the number a text begins with and leaves the rest to its caller, or it takes the whole text.
enum class Takes { AnyText, LeadingNumber, WholeText };

// The text the entry point reads; the parameter is "text" or the file "number".
void AddInput(sweep::Row &row, Source source, const std::string &number, Takes takes)
{
    if (source == Source::Text) {
        // The blank and the tab around the number make even the plain valid input need trimming:
        // "800" is given as " 800\t".
        sweep::Param &text = row.text("text", sweep::Kind::Text, " " + number + "\t").field({kField})
            .anyValue("any text: the reader tells whether it holds a number");
        // trimmed and leading_number_length have an answer for a text without a number too, so a
        // demanded refusal would be wrong for them.
        if (takes != Takes::AnyText)
            text.mustRefuse(kNoNumbers);
        return;
    }
    // A text in memory is never missing: the file's other forms are its line.
    sweep::Param &line = row.textFile("number", kFile, number + "\n").field({kField});
    // Kept apart from the list below because it depends on the entry point: a WholeText reader
    // keeps both junk forms in its sweep, while the other two kinds leave them out.
    const std::vector<std::string> junk = {"number followed by junk (800abc)", "number followed by junk (0.01xyz)"};
    // The entry reads a text in memory: no file is opened, so what stands at a path is no input.
    std::vector<std::string> left = {"missing file", "named pipe", "device /dev/zero", "device /dev/urandom",
                                     "beyond the read bound", "a folder"};
    std::string reason = "the entry reads the line's text in memory and opens no file";
    if (takes == Takes::LeadingNumber) { // the junk after the number is its caller's to read
        left.insert(left.end(), junk.begin(), junk.end());
        reason += "; the junk after a leading number is its caller's to read";
    } else if (takes == Takes::AnyText) {
        // An empty file and random bytes are left out here only; for the readers of numbers they
        // stay in the sweep.
        left.insert(left.end(), {"empty file", "random bytes", junk[0], junk[1]});
        reason += "; every text has a trimmed part and a leading number's length";
    }
    line.without(left, reason);
}

// Returns the text by value. The callers keep it in a named local, which matters where a reader
// returns a view into it, as trimmed does.
Input InputOf(const sweep::Args &a, Source source)
{
    if (source == Source::Text)
        return {a.text("text"), {}, 0};
    // For a file parameter the content is the text to read, while a.text gives the path that goes
    // into the field. The line is 1 because AddInput writes the number as the file's first line.
    return {a["number"].content, a.text("number"), 1};
}

// The refusal of an entry point whose failure result carries no message.
std::string RefusalText(const Input &input, const std::string &what)
{
    const std::string place = input.file.empty() ? std::string() : input.file + ", line 1, ";
    return place + kField + ": " + what;
}

sweep::Outcome Refused(sweep::Call &c, const Input &input, const std::string &what)
{
    return c.refused(RefusalText(input, what));
}

// Only for the readers that take a Field and write their own message; the plain readers' calls
// never ask for a "field" argument.
void AddField(sweep::Row &row)
{
    row.text("field", sweep::Kind::Text, kField).field({kField, "name"}).anyValue("the field's name as the caller gives it, for the message");
    row.unsweptFields({"Field.file", "Field.line"},
                      "where the caller read the number (its file and line), for the message: the row's own file, or none");
}

void AddBase(sweep::Row &row)
{
    // The codes listed here and the ones IsBase accepts must stay the same three, or a successful
    // read with a listed base would fail its expectation.
    row.whole("base", sweep::Kind::Choice, int(Base::decimal)).upTo(int(Base::hexadecimal)).field({kField})
        .codes({int(Base::prefixed), int(Base::decimal), int(Base::hexadecimal)});
}

// The bounds are the caller's: any pair with min at most max.
constexpr const char *kAnyBound = "the caller's bound: any number, the pair with min at most max";

// Real bounds, or whole ones as a signed or an unsigned 64-bit caller holds them.
enum class Bounds { Real, Signed, Unsigned };

// Ties the two bounds together, so that a pair is judged as the reader will see it. The lambda
// holds bounds by value because the row keeps it after this function has returned.
void AddBoundsGroup(sweep::Row &row, Bounds bounds)
{
    row.group("min and max", {"min", "max"}, [bounds](const sweep::Args &a) {
        // Written as "not greater" instead of "at most": the two differ for a NaN, which compares
        // false either way and so passes here.
        if (bounds == Bounds::Real)
            return !(a.real("min") > a.real("max"));
        // Compares after the same conversion WholeBound makes. A min of 0 and a max of -1 is a
        // valid unsigned pair, as -1 becomes 18446744073709551615; compared as signed numbers it
        // would be refused.
        if (bounds == Bounds::Unsigned)
            return std::uint64_t(a.whole("min")) <= std::uint64_t(a.whole("max"));
        return a.whole("min") <= a.whole("max");
    });
}

// Casts without checking, so a code outside the listed ones reaches the reader as it is.
// ReadWholeRow then checks with IsBase that no such code led to a successful read.
Base BaseOf(const sweep::Args &a)
{
    return static_cast<Base>(static_cast<int>(a.whole("base")));
}

bool IsBase(Base base)
{
    return base == Base::decimal || base == Base::hexadecimal || base == Base::prefixed;
}

// Real bounds; an infinite bound is the open one callers pass, so it is not derived as impossible.
void AddRealBounds(sweep::Row &row)
{
    const char *open = "an infinite bound is the open one callers pass";
    row.real("min", sweep::Kind::Real, 0).field({kField}).anyValue(kAnyBound).without({"-inf"}, open);
    row.real("max", sweep::Kind::Real, 16384).field({kField}).anyValue(kAnyBound).without({"+inf"}, open);
    AddBoundsGroup(row, Bounds::Real);
}

void AddWholeBounds(sweep::Row &row, Bounds bounds)
{
    // The range 0 to 16384 holds the 800 that the whole-number rows start from, so the unvaried
    // call is one the reader can accept.
    row.whole("min", sweep::Kind::Whole, 0).field({kField}).anyValue(kAnyBound);
    row.whole("max", sweep::Kind::Whole, 16384).field({kField}).anyValue(kAnyBound);
    AddBoundsGroup(row, bounds);
}

// A bound as a caller of the type holds it: beyond the range of float it is that infinity.
template <typename Decimal>
Decimal DecimalBound(double bound)
{
    // The range test comes before the cast because converting a double beyond float's range is
    // undefined in C++. A bound of 1e39 becomes +infinity for float and stays 1e39 for double.
    const double highest = std::numeric_limits<Decimal>::max();
    if (bound > highest)
        return std::numeric_limits<Decimal>::infinity();
    if (bound < -highest)
        return -std::numeric_limits<Decimal>::infinity();
    return Decimal(bound);
}

template <typename Whole>
void ExpectWithin(sweep::Call &c, Whole value, Whole min, Whole max)
{
    c.expect(value >= min && value <= max, "the value within min..max");
}

// Checks a length against the text it was measured on. For " 800\t" a length of 3 fails, since the
// character at index 3 is still a digit; 4 passes, as the tab stands there. The size comparison
// comes first in the second check so that a length at or past the end never indexes the text.
void ExpectSpan(sweep::Call &c, std::size_t length, const Input &input)
{
    c.expect(length <= input.text.size(), "a length within the text");
    c.expect(length >= input.text.size() || input.text[length] < '0' || input.text[length] > '9',
             "a number that ends where its digits end");
}

void TrimmedRow(sweep::Row &row, Source source)
{
    AddInput(row, source, "800", Takes::AnyText);
    // The lambda is stored in the row and runs after this function has returned, so source is
    // captured by value; the other row functions do the same.
    row.call = [source](const sweep::Args &a, sweep::Call &c) {
        const Input input = InputOf(a, source);
        const std::string_view trimmed = numbertext::trimmed(input.text);
        const char *begin = input.text.data(), *end = begin + input.text.size();
        // Compares addresses, not characters: the result must point into input.text itself. An
        // empty result is let through, as it may point anywhere and has no front or back character
        // to look at in the check below.
        c.expect(trimmed.empty() || (trimmed.data() >= begin && trimmed.data() + trimmed.size() <= end),
                 "a part of the text");
        const std::string blanks = " \t\r\n\v\f";
        c.expect(trimmed.empty() || (blanks.find(trimmed.front()) == std::string::npos
                                     && blanks.find(trimmed.back()) == std::string::npos),
                 "no blank at either end");
        return c.accepted();
    };
}

void LeadingNumberLengthRow(sweep::Row &row, Source source)
{
    AddInput(row, source, "800", Takes::AnyText);
    row.whole("decimal", sweep::Kind::Choice, 1).upTo(1).field({kField})
        .anyValue("a flag: every value other than 0 is true, as the bool argument takes it");
    row.call = [source](const sweep::Args &a, sweep::Call &c) {
        const Input input = InputOf(a, source);
        const std::size_t length = numbertext::leading_number_length(input.text, a.whole("decimal") != 0);
        ExpectSpan(c, length, input);
        double number = 0;
        // Reads the measured part again with read_decimal as a cross-check. Only not_a_number
        // fails it, so a part that is a number but gives some other Reading still passes. A length
        // of 0 has nothing to read.
        c.expect(length == 0
                     || numbertext::read_decimal(std::string_view(input.text).substr(0, length), number)
                            != numbertext::Reading::not_a_number,
                 "a number as long as the length");
        return c.accepted();
    };
}

template <typename Decimal>
void ReadDecimalRow(sweep::Row &row, Source source)
{
    AddInput(row, source, "0.01", Takes::WholeText);
    // ReadDecimalInRow builds the same string, for example "double decimals of a file line", so
    // the plain and ranged rows of one type and source become siblings.
    row.siblings = std::string(std::is_same_v<Decimal, double> ? "double" : "float") + " decimals of a " +
                   (source == Source::Text ? "text" : "file line");
    row.call = [source](const sweep::Args &a, sweep::Call &c) {
        const Input input = InputOf(a, source);
        // A known start value, exact in both float and double. It is set and passed to c.output
        // before the read, because a refusal claims that the value is as it was.
        Decimal value = Decimal(-7.25);
        c.output(value, "value");
        if (numbertext::read_decimal(input.text, value) != numbertext::Reading::number)
            return Refused(c, input, "read_decimal read no number, value as it was");
        c.finite(double(value), "value");
        return c.accepted();
    };
}

template <typename Decimal>
void ReadDecimalInRow(sweep::Row &row, Source source)
{
    AddInput(row, source, "0.01", Takes::WholeText);
    row.siblings = std::string(std::is_same_v<Decimal, double> ? "double" : "float") + " decimals of a " +
                   (source == Source::Text ? "text" : "file line");
    AddRealBounds(row);
    AddField(row);
    row.call = [source](const sweep::Args &a, sweep::Call &c) {
        const Input input = InputOf(a, source);
        // The bounds are narrowed once and used for both the call and the check below. Checked
        // against the double bounds, a float could fail at its own limit: 0.1 as a float is
        // slightly above 0.1 as a double.
        const Decimal lo = DecimalBound<Decimal>(a.real("min")), hi = DecimalBound<Decimal>(a.real("max"));
        Decimal value = Decimal(-7.25);
        std::string error;
        c.output(value, "value");
        // This reader fills error itself, so its own message is passed on and RefusalText isn't
        // used.
        if (!numbertext::read_decimal_in(input.text, lo, hi, input.field(a.text("field")), value, error))
            return c.refused(error);
        c.finite(double(value), "value");
        c.expect(value >= lo && value <= hi, "the value within min..max");
        return c.accepted();
    };
}

template <typename Whole>
Whole WholeBound(const sweep::Args &a, const char *name)
{
    return static_cast<Whole>(a.whole(name));
}

// The whole numbers: read_signed / read_unsigned, or with a message, their ranged forms.
template <typename Whole>
bool ReadWhole(const Input &input, Whole min, Whole max, const sweep::Args &a, Whole &value, std::string &error)
{
    const Base base = BaseOf(a);
    // The branch is settled at compile time, so the signed reader is never compiled with an
    // unsigned value or the other way round.
    if constexpr (std::is_signed_v<Whole>) {
        if (numbertext::read_signed(input.text, min, max, value, base))
            return true;
    } else if (numbertext::read_unsigned(input.text, min, max, value, base)) {
        return true;
    }
    // The plain readers return only success or failure. Filling error here lets ReadWholeRow treat
    // them like the ranged ones.
    error = RefusalText(input, "no whole number within min..max, value as it was");
    return false;
}

template <typename Whole>
bool ReadWholeIn(const Input &input, Whole min, Whole max, const sweep::Args &a, Whole &value, std::string &error)
{
    const Field field = input.field(a.text("field"));
    if constexpr (std::is_signed_v<Whole>)
        return numbertext::read_signed_in(input.text, min, max, field, value, error, BaseOf(a));
    else
        return numbertext::read_unsigned_in(input.text, min, max, field, value, error, BaseOf(a));
}

// Whole picks the signed or unsigned reader and Ranged the form with a Field and message. Both
// forms take min, max and base, so the field is the only parameter that differs.
template <typename Whole, bool Ranged>
void ReadWholeRow(sweep::Row &row, Source source)
{
    AddInput(row, source, "800", Takes::WholeText);
    // The plain and ranged readers of a type read the same texts alike.
    row.siblings = std::string(std::is_signed_v<Whole> ? "signed" : "unsigned") + " whole numbers of a " +
                   (source == Source::Text ? "text" : "file line");
    AddWholeBounds(row, std::is_signed_v<Whole> ? Bounds::Signed : Bounds::Unsigned);
    if (Ranged)
        AddField(row);
    AddBase(row);
    row.call = [source](const sweep::Args &a, sweep::Call &c) {
        const Input input = InputOf(a, source);
        const auto min = WholeBound<Whole>(a, "min"), max = WholeBound<Whole>(a, "max");
        // A positive start value, since Whole may be unsigned; ScanSignedRow can use -7.
        Whole value = 7;
        std::string error;
        c.output(value, "value");
        const bool read = Ranged ? ReadWholeIn(input, min, max, a, value, error) : ReadWhole(input, min, max, a, value, error);
        if (!read)
            return c.refused(error);
        ExpectWithin(c, value, min, max);
        // Reached only after a successful read, so a base code that is none of the three has to be
        // refused by the reader to pass.
        c.expect(IsBase(BaseOf(a)), "a number of a base of 10, 16 or the prefix");
        return c.accepted();
    };
}

void ScanSignedRow(sweep::Row &row, Source source)
{
    AddInput(row, source, "800", Takes::LeadingNumber);
    AddWholeBounds(row, Bounds::Signed);
    row.call = [source](const sweep::Args &a, sweep::Call &c) {
        const Input input = InputOf(a, source);
        const auto min = WholeBound<std::int64_t>(a, "min"), max = WholeBound<std::int64_t>(a, "max");
        std::int64_t value = -7;
        c.output(value, "value");
        // The length doubles as the status: 0 means nothing was read, anything else is how much of
        // the text the number took. What follows the number is no reason to refuse.
        const std::size_t length = numbertext::scan_signed(input.text, min, max, value);
        if (length == 0)
            return Refused(c, input, "scan_signed found no whole number within min..max, value as it was");
        ExpectSpan(c, length, input);
        ExpectWithin(c, value, min, max);
        return c.accepted();
    };
}

void ScanDecimalRow(sweep::Row &row, Source source)
{
    AddInput(row, source, "0.01", Takes::LeadingNumber);
    row.call = [source](const sweep::Args &a, sweep::Call &c) {
        const Input input = InputOf(a, source);
        double value = -7.25;
        c.output(value, "value");
        // There are no bounds to check here, so beyond the length only finiteness is expected of
        // the value.
        const std::size_t length = numbertext::scan_decimal(input.text, value);
        if (length == 0)
            return Refused(c, input, "scan_decimal found no finite number, value as it was");
        ExpectSpan(c, length, input);
        c.finite(value, "value");
        return c.accepted();
    };
}

} // namespace

// clang-format off
SWEEP_ROW(calcNumberText, "numbertext::trimmed") { TrimmedRow(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::trimmed") { TrimmedRow(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, "numbertext::leading_number_length") { LeadingNumberLengthRow(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::leading_number_length") { LeadingNumberLengthRow(row, Source::FileLine); }
// read_decimal is swept for double and for float, so its name alone would not tell the two apart;
// the full parameter list does. The same holds for read_decimal_in below.
#define READ_DECIMAL_DOUBLE "numbertext::read_decimal(std::basic_string_view<char,std::char_traits<char>>,double&)"
#define READ_DECIMAL_FLOAT "numbertext::read_decimal(std::basic_string_view<char,std::char_traits<char>>,float&)"
SWEEP_ROW(calcNumberText, READ_DECIMAL_DOUBLE) { ReadDecimalRow<double>(row, Source::Text); }
SWEEP_ROW(calcNumberText, READ_DECIMAL_DOUBLE) { ReadDecimalRow<double>(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, READ_DECIMAL_FLOAT) { ReadDecimalRow<float>(row, Source::Text); }
SWEEP_ROW(calcNumberText, READ_DECIMAL_FLOAT) { ReadDecimalRow<float>(row, Source::FileLine); }
#define READ_DECIMAL_IN_DOUBLE "numbertext::read_decimal_in(std::basic_string_view<char,std::char_traits<char>>,double,double,numbertext::Fieldconst&,double&,basic_string<char,std::char_traits<char>>&)"
#define READ_DECIMAL_IN_FLOAT "numbertext::read_decimal_in(std::basic_string_view<char,std::char_traits<char>>,float,float,numbertext::Fieldconst&,float&,basic_string<char,std::char_traits<char>>&)"
SWEEP_ROW(calcNumberText, READ_DECIMAL_IN_DOUBLE) { ReadDecimalInRow<double>(row, Source::Text); }
SWEEP_ROW(calcNumberText, READ_DECIMAL_IN_DOUBLE) { ReadDecimalInRow<double>(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, READ_DECIMAL_IN_FLOAT) { ReadDecimalInRow<float>(row, Source::Text); }
SWEEP_ROW(calcNumberText, READ_DECIMAL_IN_FLOAT) { ReadDecimalInRow<float>(row, Source::FileLine); }
// The second template argument is Ranged: false runs the plain reader, true the _in form with its
// field and message.
SWEEP_ROW(calcNumberText, "numbertext::read_signed") { ReadWholeRow<std::int64_t, false>(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::read_signed") { ReadWholeRow<std::int64_t, false>(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, "numbertext::read_unsigned") { ReadWholeRow<std::uint64_t, false>(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::read_unsigned") { ReadWholeRow<std::uint64_t, false>(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, "numbertext::read_signed_in") { ReadWholeRow<std::int64_t, true>(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::read_signed_in") { ReadWholeRow<std::int64_t, true>(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, "numbertext::read_unsigned_in") { ReadWholeRow<std::uint64_t, true>(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::read_unsigned_in") { ReadWholeRow<std::uint64_t, true>(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, "numbertext::scan_decimal") { ScanDecimalRow(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::scan_decimal") { ScanDecimalRow(row, Source::FileLine); }
SWEEP_ROW(calcNumberText, "numbertext::scan_signed") { ScanSignedRow(row, Source::Text); }
SWEEP_ROW(calcNumberText, "numbertext::scan_signed") { ScanSignedRow(row, Source::FileLine); }
// clang-format on
