/*
 * Turns command-line options and configuration texts into values stored through a caller's
 * parameter table, whose entries hold a name, type, storage place, default and limits. Configure
 * drives the run: it stores the defaults, then takes the arguments from left to right, so a later
 * assignment replaces an earlier one. A file or a -p group becomes one text, which ParseContent
 * cuts into tokens and walks twice, first to check and then to store. The table is the shared
 * state, and a null name ends it. TestParams compares stored values with their limits in a
 * separate step that Configure does not run.
 */
#include "alg_lib_internal.h"

#include "boundscheck.h"
#include "number_text.h"

#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <cmath>

namespace {

// ParseContent scans at most 9999 bytes and a token uses up at least one of them, so an array of
// this size cannot fill up. Raising kMaxContent alone would let Tokenise drop the tokens beyond
// it.
constexpr uint32_t kMaxTokens = 10000;
// Counts the terminator: a text of 9999 characters passes and one of 10000 is refused.
constexpr uint32_t kMaxContent = 10000;
// Bounds the buffer allocated for a file. ParseContent applies the smaller kMaxContent to the text
// afterwards.
constexpr long kMaxConfigFile = 150000;

const char kUsage[] =
    "\n"
    "Usage: <program> [-h] [-d default.cfg] {[-f file1.cfg] ... [-f fileN.cfg]}"
    " {[-p Name1=Value1] ... [-p NameM=ValueM]}\n"
    "\n"
    "## Parameters\n"
    "\n"
    "## Options\n"
    "   -h :  prints this usage text\n"
    "   -d :  names the default configuration file used to initialise the parameters;\n"
    "         without it the file encoder.cfg in the local directory is used\n"
    "   -f :  reads a configuration file that resets selected parameters; any number\n"
    "         of files may be given and they are read in their order\n"
    "   -p :  sets one parameter, written as Name=Value; any number may be given and\n"
    "         they are applied after the files that stand before them\n"
    "\n"
    "## Supported video file formats\n"
    "   RAW:  .yuv -> P444, P422, P420 and P400 (planar)\n"
    "                 I444, I422 and I420 (packed)\n"
    "                 IYUV/YV12, IYU1, IYU2, YUY2 and YUV\n"
    "\n"
    "## Examples of usage:\n"
    "   <program>\n"
    "   <program> -h\n"
    "   <program> -d default.cfg\n"
    "   <program> -f first.cfg\n"
    "   <program> -f first.cfg -p Width=1920 -p Height=1080\n"
    "   <program> -f first.cfg -f second.cfg\n"
    "   <program> -f first.cfg -p InFile=\"input file.raw\" -p FrmNum=2\n"
    "   <program> -p Width=640 -p Height=480 -p BitDepthIn=12\n"
    "\n";

const char kStarLine[] = "******************************************************\n";

/* Index of the parameter named name (case-insensitive), or -1. */
int FindParam(const CFG_MAP_S *map, const char *name)
{
    // The search ends at the entry whose name is null, so a table without one would be read past
    // its end. When two entries share a name, the first is found.
    for (int i = 0; map[i].pszName != nullptr; ++i) {
        if (strcasecmp(map[i].pszName, name) == 0)
            return i;
    }
    return -1;
}

/* Splits the first `length` bytes of text in place into at most kMaxTokens tokens. */
uint32_t Tokenise(char *text, uint32_t length, char **tokens)
{
    // Tokens are pointers into text, separated by writing NUL over the characters between them, so
    // text must outlive them. The byte at text[length] must already be NUL, since nothing here
    // ends a token that runs up to the end. An equals sign is an ordinary character: "Name = 5"
    // gives three tokens, "Name=5" gives one.
    uint32_t count = 0;
    bool inItem = false;
    bool inString = false;
    char *p = text;
    char *end = text + length;
    while (p < end) {
        switch (*p) {
        case '\r':
            /* Neither ends nor starts a token; cut out so that CR LF files read like LF files. */
            *p++ = '\0';
            break;
        // A comment runs to the end of the line, also when the # stands inside quotes. The line
        // feed is left for its own case.
        case '#':
            *p = '\0';
            while (p < end && *p != '\n')
                ++p;
            inItem = false;
            inString = false;
            break;
        // A line feed also closes an open quote, so a missing closing quote affects no more than
        // its own line.
        case '\n':
            inItem = false;
            inString = false;
            *p++ = '\0';
            break;
        case ' ':
        case '\t':
            if (inString) {
                ++p;
            } else {
                *p++ = '\0';
                inItem = false;
            }
            break;
        // An opening quote records the token before its content is seen, so "" yields an empty
        // token rather than none, and the grouping into name, = and value in WalkStatements stays
        // intact.
        case '"':
            *p++ = '\0';
            if (!inString) {
                if (count < kMaxTokens)
                    tokens[count++] = p;
                inItem = true;
            } else {
                inItem = false;
            }
            inString = !inString;
            break;
        default:
            if (!inItem) {
                if (count < kMaxTokens)
                    tokens[count++] = p;
                inItem = true;
            }
            ++p;
            break;
        }
    }
    return count;
}

/* A whole number at full width, refused when it does not fit [lo, hi] or when anything
 * follows it in its token ("800abc"). */
bool ParseInteger(const char *value, long long lo, long long hi, long long *out)
{
    std::int64_t v = 0;
    if (!numbertext::read_signed(value, lo, hi, v))
        return false;
    *out = v;
    return true;
}

/* A finite number that fits [-max, max]; NaN, infinities and a number followed by anything
 * in its token ("0.01xyz") are refused. */
bool ParseReal(const char *value, double max, double *out)
{
    double v = 0.0;
    // The bound matters for float fields: 1e39 is a valid double but exceeds FLT_MAX, so it is
    // refused before StoreNumber narrows it.
    if (numbertext::read_decimal(value, v) != numbertext::Reading::number || std::fabs(v) > max)
        return false;
    *out = v;
    return true;
}

/* Parses the value for the entry's type and stores it; false (nothing stored) when it is
 * no number of that type. */
bool StoreNumber(const CFG_MAP_S &entry, const char *value)
{
    // Numbers are parsed at a wide type and compared with the field's range before the cast, so
    // none is wrapped: 40000 for a short is refused because it exceeds a SHRT_MAX of 32767.
    long long whole = 0;
    double real = 0.0;
    switch (entry.s32Type) {
    case CFG_TYPE_INT:
        if (!ParseInteger(value, INT_MIN, INT_MAX, &whole))
            return false;
        *static_cast<int *>(entry.pPlace) = static_cast<int>(whole);
        return true;
    case CFG_TYPE_SHORT:
        if (!ParseInteger(value, SHRT_MIN, SHRT_MAX, &whole))
            return false;
        *static_cast<short *>(entry.pPlace) = static_cast<short>(whole);
        return true;
    case CFG_TYPE_DOUBLE:
        if (!ParseReal(value, DBL_MAX, &real))
            return false;
        *static_cast<double *>(entry.pPlace) = real;
        return true;
    case CFG_TYPE_FLOAT:
        if (!ParseReal(value, FLT_MAX, &real))
            return false;
        *static_cast<float *>(entry.pPlace) = static_cast<float>(real);
        return true;
    default:
        return false;
    }
}

/* Whether a text value fits its field with its terminator, else false after the message: a text cut
 * to its field would name another file or mode. */
bool TextFits(const CFG_MAP_S &entry, const char *value)
{
    // One character is reserved for the terminator: in a field of 8, a value of 7 characters fits
    // and one of 8 is refused. A missing value or a field without size passes, because StoreValue
    // copies nothing in those cases.
    const size_t room = entry.s32CharSize > 0 ? static_cast<size_t>(entry.s32CharSize) - 1 : 0;
    if (value == nullptr || entry.s32CharSize <= 0 || strlen(value) <= room)
        return true;
    printf("Error in input parameter %s. Check configuration file. Its value has %zu characters, more than the %zu "
           "its field holds.\n",
           entry.pszName, strlen(value), room);
    return false;
}

/* Stores one value; CFG_OK or CFG_STOP_ERROR after the message. */
int StoreValue(const CFG_MAP_S &entry, const char *value)
{
    // Numbers pass through here both for the scratch place of ValueFits and for the real one, so
    // checking and storing judge them alike. A null value means that the text ended after the
    // equals sign: it clears a string but is an error for a number.
    switch (entry.s32Type) {
    case CFG_TYPE_STRING: {
        char *dst = static_cast<char *>(entry.pPlace);
        if (entry.s32CharSize <= 0)
            return CFG_OK;
        if (value == nullptr) {
            memset_s(dst, static_cast<size_t>(entry.s32CharSize), 0, static_cast<size_t>(entry.s32CharSize));
            return CFG_OK;
        }
        if (!TextFits(entry, value))
            return CFG_STOP_ERROR;
        // TextFits has accepted the length, so the count given here cuts nothing off.
        strncpy_s(dst, static_cast<size_t>(entry.s32CharSize), value, static_cast<size_t>(entry.s32CharSize) - 1);
        return CFG_OK;
    }
    case CFG_TYPE_INT:
    case CFG_TYPE_DOUBLE:
    case CFG_TYPE_SHORT:
    case CFG_TYPE_FLOAT:
        break;
    default:
        printf("Unknown value type in the map definition of configfile.h");
        return CFG_STOP_ERROR;
    }
    if (value == nullptr || !StoreNumber(entry, value)) {
        printf(" Parsing error: Expected numerical value for Parameter of %s, found '%s'.\n", entry.pszName,
               value != nullptr ? value : "");
        return CFG_STOP_ERROR;
    }
    return CFG_OK;
}

/* Reads the value of an entry as a double for the limit checks. */
double NumericValue(const CFG_MAP_S &entry)
{
    switch (entry.s32Type) {
    case CFG_TYPE_INT:
        return *static_cast<const int *>(entry.pPlace);
    case CFG_TYPE_DOUBLE:
        return *static_cast<const double *>(entry.pPlace);
    case CFG_TYPE_SHORT:
        return *static_cast<const short *>(entry.pPlace);
    case CFG_TYPE_FLOAT:
        return *static_cast<const float *>(entry.pPlace);
    default:
        return 0.0;
    }
}

/* Range check of kinds 1 and 3; CFG_OK or CFG_STOP_ERROR after the message. */
int CheckRange(const CFG_MAP_S &entry, double minLimit, bool integersOnly)
{
    // minLimit is passed separately because kind 3 lowers it by an offset. integersOnly is set for
    // kind 3 and lets real fields through unchecked.
    switch (entry.s32Type) {
    case CFG_TYPE_INT: {
        const int v = *static_cast<const int *>(entry.pPlace);
        // Both limits are cut toward zero before an int is compared, so a limit of 1.5 acts as 1.
        // LimitsOf repeats this, and the two must stay in step, or a value accepted while parsing
        // could fail later.
        if (v < static_cast<int>(minLimit) || v > static_cast<int>(entry.dMaxLimit)) {
            printf("Error in input parameter %s. Check configuration file. Value should be in [%d, %d] range.\n",
                   entry.pszName, static_cast<int>(minLimit), static_cast<int>(entry.dMaxLimit));
            return CFG_STOP_ERROR;
        }
        return CFG_OK;
    }
    case CFG_TYPE_SHORT: {
        const short v = *static_cast<const short *>(entry.pPlace);
        // Unlike the int case, the limits keep their fraction in the comparison: with a minimum of
        // 1.5 the value 1 is refused.
        if (v < minLimit || v > entry.dMaxLimit) {
            printf("Error in input parameter %s. Check configuration file. Value should be in [%d, %d] range.\n",
                   entry.pszName, static_cast<short>(minLimit), static_cast<short>(entry.dMaxLimit));
            return CFG_STOP_ERROR;
        }
        return CFG_OK;
    }
    case CFG_TYPE_DOUBLE:
    case CFG_TYPE_FLOAT: {
        if (integersOnly)
            return CFG_OK;
        const double v = NumericValue(entry);
        if (v < minLimit || v > entry.dMaxLimit) {
            printf("Error in input parameter %s. Check configuration file. Value should be in [%.2f, %.2f] range.\n",
                   entry.pszName, minLimit, entry.dMaxLimit);
            return CFG_STOP_ERROR;
        }
        return CFG_OK;
    }
    default:
        return CFG_OK;
    }
}

int CheckMinimum(const CFG_MAP_S &entry)
{
    // Follows the comparison rules of CheckRange for each type, but without an upper bound.
    switch (entry.s32Type) {
    case CFG_TYPE_INT: {
        const int v = *static_cast<const int *>(entry.pPlace);
        if (v < static_cast<int>(entry.dMinLimit)) {
            printf("Error in input parameter %s. Check configuration file. Value should not be smaller than %d.\n",
                   entry.pszName, static_cast<int>(entry.dMinLimit));
            return CFG_STOP_ERROR;
        }
        return CFG_OK;
    }
    case CFG_TYPE_SHORT: {
        const short v = *static_cast<const short *>(entry.pPlace);
        if (v < entry.dMinLimit) {
            printf("Error in input parameter %s. Check configuration file. Value should not be smaller than %hd.\n",
                   entry.pszName, static_cast<short>(entry.dMinLimit));
            return CFG_STOP_ERROR;
        }
        return CFG_OK;
    }
    case CFG_TYPE_DOUBLE:
    case CFG_TYPE_FLOAT:
        if (NumericValue(entry) < entry.dMinLimit) {
            printf("Error in input parameter %s. Check configuration file. Value should not be smaller than %2.f.\n",
                   entry.pszName, entry.dMinLimit);
            return CFG_STOP_ERROR;
        }
        return CFG_OK;
    default:
        return CFG_OK;
    }
}

/* True when the bytes read as text: no NUL and no control byte but tab, line feed,
 * carriage return and form feed. */
bool IsText(const char *bytes, size_t size)
{
    // Configure measures the file's text with strlen, so an embedded NUL would silently hide
    // whatever follows it; such a file is refused instead.
    for (size_t i = 0; i < size; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes.
        // The cast keeps them above 0x20, so UTF-8 text and its byte-order mark pass.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return false;
    }
    return true;
}

/* The limits an entry's value must keep, as TestParams compares them: false for an entry without
 * any. The lower limit of kind 3 is lowered by an offset only TestParams is given, so here it is
 * open. */
bool LimitsOf(const CFG_MAP_S &entry, double *lo, double *hi)
{
    const bool whole = entry.s32Type == CFG_TYPE_INT;
    const double minLimit = whole ? static_cast<int>(entry.dMinLimit) : entry.dMinLimit;
    const double maxLimit = whole ? static_cast<int>(entry.dMaxLimit) : entry.dMaxLimit;
    switch (entry.s32LimitType) {
    case 1:
        *lo = minLimit;
        *hi = maxLimit;
        return true;
    case 2:
        *lo = minLimit;
        *hi = HUGE_VAL;
        return true;
    case 3:
        *lo = -HUGE_VAL;
        *hi = maxLimit;
        // Kind 3 binds int and short fields, matching the integersOnly call in TestParams. For
        // other types lo and hi are set but must be ignored.
        return whole || entry.s32Type == CFG_TYPE_SHORT;
    default:
        return false;
    }
}

/* Whether the value stored in the entry's place keeps the entry's limits, else false after the
 * message naming the parameter, the value given and the limits. */
bool WithinLimits(const CFG_MAP_S &entry, const char *value)
{
    double lo = 0.0, hi = 0.0;
    // Strings leave first because NumericValue gives 0.0 for them, which limits such as [1, 5]
    // would refuse.
    if (entry.s32Type == CFG_TYPE_STRING || !LimitsOf(entry, &lo, &hi))
        return true;
    const double v = NumericValue(entry);
    // Written as a positive test so that NaN, for which both comparisons are false, would fall
    // through to the refusal.
    if (v >= lo && v <= hi)
        return true;
    // An infinite bound marks the open side, upper for kind 2 and lower for kind 3, and the
    // message then names just the side that exists.
    if (hi == HUGE_VAL)
        printf("Error in input parameter %s. Check configuration file. Value %s should not be smaller than %.10g.\n",
               entry.pszName, value, lo);
    else if (lo == -HUGE_VAL)
        printf("Error in input parameter %s. Check configuration file. Value %s should not be larger than %.10g.\n",
               entry.pszName, value, hi);
    else
        printf("Error in input parameter %s. Check configuration file. Value %s should be in [%.10g, %.10g] range.\n",
               entry.pszName, value, lo, hi);
    return false;
}

/* Stores a value into a scratch place of the entry's type: true when it would be stored and keeps
 * the entry's limits, so that a value TestParams would refuse is refused where it is read. */
bool ValueFits(const CFG_MAP_S &entry, const char *value)
{
    if (entry.s32Type == CFG_TYPE_STRING)
        return TextFits(entry, value);
    // One slot with room and alignment for the four numeric types. StoreValue writes it as the
    // entry's type, and NumericValue reads it back as the same type.
    union {
        int i;
        short s;
        double d;
        float f;
    } scratch;
    // The copied entry differs just in its place, so the trial leaves the real parameter
    // untouched.
    CFG_MAP_S probe = entry;
    probe.pPlace = &scratch;
    // The order counts: after a failed store, scratch may hold no value and value may be null, and
    // WithinLimits would read the one and print the other.
    return StoreValue(probe, value) == CFG_OK && WithinLimits(probe, value);
}

/* Walks the statements "name = value" of the tokens: checks each (printing what is wrong) or
 * stores each; CFG_OK or CFG_STOP_ERROR. */
int WalkStatements(CFG_MAP_S *map, char **tokens, uint32_t count, bool store)
{
    // A statement is three tokens: "A = 1 B = 2" is six, handled at j = 0 and j = 3. Line ends
    // play no part, so a value left out in the middle shifts the rest: in "A = B = 2", if A takes
    // text, B becomes its value and = is looked up as the next name.
    uint32_t j = 0;
    while (j < count) {
        const int idx = FindParam(map, tokens[j]);
        if (idx < 0) {
            printf("\n\tParsing error in config file: Parameter Name '%s' not recognized.\n", tokens[j]);
            return CFG_STOP_ERROR;
        }
        // The count is tested first, so a lone name at the end is reported instead of reading past
        // the tokens.
        if (j + 1 >= count || strcasecmp(tokens[j + 1], "=") != 0) {
            printf(" Parsing error in config file: '=' expected as the second token in each line.\n"
                   " Parameter %s\n",
                   tokens[j]);
            return CFG_STOP_ERROR;
        }
        const CFG_MAP_S &entry = map[idx];
        // An entry without a place ends the walk with CFG_OK, and both passes end at the same
        // statement.
        if (entry.pPlace == nullptr)
            break;
        /* A statement at the very end may lack its value. */
        const char *value = j + 2 < count ? tokens[j + 2] : nullptr;
        if (!store) {
            if (!ValueFits(entry, value))
                return CFG_STOP_ERROR;
        } else {
            // The result is not needed, as the checking pass has already put the same value
            // through the same rules. A name given twice keeps its last value.
            StoreValue(entry, value);
            printf(".");
        }
        j += 3;
    }
    return CFG_OK;
}

/* "-p" arguments joined with a blank between them (so that "Width=640 Height=480" sets both), every
 * "=" written as " = "; null on failure. */
char *JoinAssignments(char **argv, int first, int last)
{
    // Measures first, then writes: an argument adds one blank, an = three bytes and another
    // character one, and the starting 1001 covers the terminator. "Width=640" has 9 characters and
    // takes 11 in the text. With no arguments the result is an empty text, which ParseContent
    // accepts. The caller frees the buffer.
    size_t size = 1000 + 1;
    for (int i = first; i < last; ++i) {
        ++size;
        for (const char *c = argv[i]; *c != '\0'; ++c)
            size += *c == '=' ? 3 : 1;
    }
    char *text = static_cast<char *>(malloc(size));
    if (text == nullptr)
        return nullptr;
    size_t used = 0;
    for (int i = first; i < last; ++i) {
        if (i > first)
            text[used++] = ' ';
        for (const char *c = argv[i]; *c != '\0'; ++c) {
            // Tokenise does not split at =, so these blanks are what turn Name=5 into three
            // tokens. An = within a value is spread out as well: Name=a=b becomes five tokens, and
            // the second = is then looked up as a name.
            if (*c == '=') {
                text[used++] = ' ';
                text[used++] = '=';
                text[used++] = ' ';
            } else {
                text[used++] = *c;
            }
        }
    }
    text[used] = '\0';
    return text;
}

bool StartsWith(const char *arg, const char *option)
{
    // Just two characters are compared, so an option matches by its beginning: -help counts as -h.
    return arg != nullptr && strncmp(arg, option, 2) == 0;
}

} // namespace

extern "C" {

int JMHelpExit(void)
{
    // Returns to its caller after printing; Configure hands the code on as its own result.
    if (stderr == nullptr)
        printf("null ptr... \n");
    else
        fprintf(stderr, "%s", kUsage);
    return CFG_STOP_HELP;
}

int InitParams(CFG_MAP_S *pstMap)
{
    // The result is -1 on each path and tells the caller nothing. Filling stops at the first entry
    // without a name or a place, so entries behind it get no default.
    if (pstMap == nullptr)
        return -1;
    for (CFG_MAP_S *e = pstMap; e->pszName != nullptr && e->pPlace != nullptr; ++e) {
        switch (e->s32Type) {
        case CFG_TYPE_INT:
            *static_cast<int *>(e->pPlace) = static_cast<int>(e->dDefault);
            break;
        case CFG_TYPE_DOUBLE:
            *static_cast<double *>(e->pPlace) = e->dDefault;
            break;
        case CFG_TYPE_SHORT:
            *static_cast<short *>(e->pPlace) = static_cast<short>(e->dDefault);
            break;
        case CFG_TYPE_FLOAT:
            *static_cast<float *>(e->pPlace) = static_cast<float>(e->dDefault);
            break;
        // Strings come here and keep what their field already holds. DisplayParams prints that
        // field as a terminated string, so it must hold one before Configure runs unless a
        // statement sets it.
        default:
            break;
        }
    }
    return -1;
}

int TestParams(CFG_MAP_S *pstMap, const int *ps32BitDepthOffset)
{
    // -1 is returned both when the entries pass and when there is no table. CFG_STOP_ERROR reports
    // the first entry that fails; later ones are not examined.
    if (pstMap == nullptr)
        return -1;
    for (CFG_MAP_S *e = pstMap; e->pszName != nullptr && e->pPlace != nullptr; ++e) {
        /* NaN passes every comparison with the limits: a real value must be finite first. */
        if ((e->s32Type == CFG_TYPE_DOUBLE || e->s32Type == CFG_TYPE_FLOAT) && !std::isfinite(NumericValue(*e))) {
            printf("Error in input parameter %s. Check configuration file. Value %f is no finite number.\n",
                   e->pszName, NumericValue(*e));
            return CFG_STOP_ERROR;
        }
        int s32Ret = CFG_OK;
        switch (e->s32LimitType) {
        case 1:
            s32Ret = CheckRange(*e, e->dMinLimit, false);
            break;
        case 2:
            s32Ret = CheckMinimum(*e);
            break;
        case 3: {
            // The offset widens the range downwards: a minimum of 0 and an offset of 12 give -12.
            // Parsing leaves this side open, so a value that is too low is first caught here. A
            // null offset counts as 0.
            const double lowered = e->dMinLimit - (ps32BitDepthOffset != nullptr ? *ps32BitDepthOffset : 0);
            s32Ret = CheckRange(*e, lowered, true);
            break;
        }
        default:
            break;
        }
        if (s32Ret != CFG_OK)
            return s32Ret;
    }
    return -1;
}

int DisplayParams(CFG_MAP_S *pstMap, const char *pszTitle)
{
    // Returns the number of entries printed, or -1 without a table or title. An entry without a
    // place also gives -1, after the lines before it are already out.
    if (pstMap == nullptr || pszTitle == nullptr)
        return -1;
    printf("%s", kStarLine);
    printf("*%s*\n", pszTitle);
    printf("%s", kStarLine);
    int count = 0;
    for (CFG_MAP_S *e = pstMap; e->pszName != nullptr; ++e) {
        if (e->pPlace == nullptr)
            return -1;
        switch (e->s32Type) {
        case CFG_TYPE_INT:
            printf("Parameter %s = %d\n", e->pszName, *static_cast<const int *>(e->pPlace));
            break;
        case CFG_TYPE_STRING:
            printf("Parameter %s = %s\n", e->pszName, static_cast<const char *>(e->pPlace));
            break;
        case CFG_TYPE_DOUBLE:
            printf("Parameter %s = %.10f\n", e->pszName, *static_cast<const double *>(e->pPlace));
            break;
        case CFG_TYPE_SHORT:
            printf("Parameter %s = %hd\n", e->pszName, *static_cast<const short *>(e->pPlace));
            break;
        case CFG_TYPE_FLOAT:
            printf("Parameter %s = %.2f\n", e->pszName, static_cast<double>(*static_cast<const float *>(e->pPlace)));
            break;
        default:
            // Goes on with the next entry of the loop, so one of unknown type is neither printed
            // nor counted.
            continue;
        }
        ++count;
    }
    printf("%s", kStarLine);
    return count;
}

int ParseContent(void *pContext, CFG_MAP_S *pstMap, char *pszBuf, uint32_t u32Size)
{
    // pContext is merely tested for null; the parsing does not use it otherwise.
    if (pszBuf == nullptr || pContext == nullptr || pstMap == nullptr) {
        printf(" Parsing error in config file: no text, context or parameter table given.\n");
        return CFG_STOP_ERROR;
    }
    if (u32Size > kMaxContent) {
        printf(" Parsing error in config file: the text of %u bytes exceeds %u bytes.\n", u32Size, kMaxContent);
        return CFG_STOP_ERROR;
    }
    // Must come before the subtraction below: 0 - 1 in uint32_t wraps to 4294967295 and would send
    // Tokenise far past the buffer.
    if (u32Size == 0)
        return CFG_OK;
    char **tokens = static_cast<char **>(malloc(sizeof(char *) * kMaxTokens));
    if (tokens == nullptr) {
        printf(" Parsing error in config file: no memory for the tokens.\n");
        return CFG_STOP_ERROR;
    }
    // The caller must count the terminating NUL in u32Size. It stays outside the scanned range and
    // ends the last token.
    uint32_t length = u32Size - 1;
    // The length test keeps memcmp inside short texts. Moving pszBuf changes just the local copy,
    // so the caller can still free its own pointer.
    if (length >= 3 && memcmp(pszBuf, "\xEF\xBB\xBF", 3) == 0) {
        /* A UTF-8 byte-order mark is no part of the first name. */
        pszBuf += 3;
        length -= 3;
    }
    // This cuts up the caller's buffer, which cannot be parsed a second time. The walks leave the
    // tokens unchanged, so both read the same ones.
    const uint32_t count = Tokenise(pszBuf, length, tokens);
    /* Every statement is checked before any is stored: a refused text changes no parameter. */
    int s32Ret = WalkStatements(pstMap, tokens, count, false);
    // The all-or-nothing rule covers one text: values from an earlier file or -p group remain when
    // a later one is refused.
    if (s32Ret == CFG_OK)
        s32Ret = WalkStatements(pstMap, tokens, count, true);
    free(tokens);
    fflush(stdout);
    return s32Ret;
}

char *GetConfigFileContent(const char *pszFileName)
{
    // On success the caller owns the returned buffer and must free it. Failures print a message
    // and return null, with the file closed if it was opened.
    FILE *fp = nullptr;
    ALG_LIB_FOPEN(&fp, pszFileName, "r");
    if (fp == nullptr) {
        printf("Cannot open configuration file %s.\n", pszFileName != nullptr ? pszFileName : "");
        return nullptr;
    }
    if (fseek(fp, 0, SEEK_END) != 0) {
        printf("Cannot fseek in configuration file %s.\n", pszFileName);
        fclose(fp);
        return nullptr;
    }
    const long size = ftell(fp);
    // ftell reports failure as a negative number, which must be caught before the size is cast to
    // size_t for malloc.
    if (size < 0 || size > kMaxConfigFile) {
        printf("Unreasonable Filesize %ld reported by ftell for configuration file %s.\n", size, pszFileName);
        fclose(fp);
        return nullptr;
    }
    if (fseek(fp, 0, SEEK_SET) != 0) {
        printf("Cannot fseek in configuration file %s.\n", pszFileName);
        fclose(fp);
        return nullptr;
    }
    char *buf = static_cast<char *>(malloc(static_cast<size_t>(size) + 1));
    if (buf == nullptr) {
        printf("GetConfigFileContent: buf\n");
        fclose(fp);
        return nullptr;
    }
    // Text mode can deliver fewer bytes than ftell reported where line ends are translated, so the
    // text is terminated at got and not at size.
    const size_t got = fread(buf, 1, static_cast<size_t>(size), fp);
    fclose(fp);
    // A read that fails at once also gives 0 and is reported in the same way as an empty file.
    if (got == 0) {
        printf("Configuration file %s is empty.\n", pszFileName);
        free(buf);
        return nullptr;
    }
    if (!IsText(buf, got)) {
        printf("Configuration file %s is no text: it holds control bytes.\n", pszFileName);
        free(buf);
        return nullptr;
    }
    buf[got] = '\0';
    return buf;
}

int Configure(void *pContext, CFG_MAP_S *pstMap, int argc, char **argv)
{
    // Without argv the function returns before the defaults are stored, leaving the parameters as
    // they were.
    if (argv == nullptr)
        return CFG_OK;
    // Handled before the defaults, so a lone -v or -h changes no parameter. -v is recognised just
    // here, as the sole argument.
    if (argc == 2) {
        if (StartsWith(argv[1], "-v"))
            return CFG_STOP_VERSION;
        if (StartsWith(argv[1], "-h"))
            return JMHelpExit();
    }
    printf("Setting Default Parameters...\n");
    // The defaults must go in before the arguments are read, or they would overwrite the
    // configured values.
    if (pstMap != nullptr)
        InitParams(pstMap);

    int i = 1;
    while (i < argc) {
        const char *arg = argv[i];
        if (StartsWith(arg, "-h")) {
            return JMHelpExit();
        } else if ((StartsWith(arg, "-f") || StartsWith(arg, "-F")) && i + 1 < argc) {
            // A -f with no argument after it does not reach this branch and is reported as a
            // command line error.
            char *content = GetConfigFileContent(argv[i + 1]);
            if (content == nullptr)
                return CFG_STOP_ERROR; /* the file's fault is printed */
            printf("Parsing Configfile %s\n", argv[i + 1]);
            const int s32Ret = ParseContent(pContext, pstMap, content, static_cast<uint32_t>(strlen(content) + 1));
            printf("\n");
            free(content);
            if (s32Ret != CFG_OK)
                return s32Ret;
            i += 2;
        } else if (StartsWith(arg, "-p") || StartsWith(arg, "-P")) {
            // Collects arguments up to the next one that begins with a minus sign. Name=-5 stays
            // in the group because it begins with N, whereas a separate -5 ends it.
            int last = i + 1;
            while (last < argc && argv[last] != nullptr && argv[last][0] != '-')
                ++last;
            char *content = JoinAssignments(argv, i + 1, last);
            if (content == nullptr) {
                printf("Configure: content\n");
                return CFG_STOP_ERROR;
            }
            printf("Parsing command line string '%s'\n", content);
            const int s32Ret = ParseContent(pContext, pstMap, content, static_cast<uint32_t>(strlen(content) + 1));
            free(content);
            printf("\n");
            if (s32Ret != CFG_OK)
                return s32Ret;
            i = last;
        } else {
            printf("Error in command line, ac %d, around string '%s', missing -f or -p parameters?\n", i,
                   arg != nullptr ? arg : "");
            return CFG_STOP_ERROR;
        }
    }
    printf("\n");
    // A refused argument returns earlier, so the list appears just when the texts were all
    // accepted.
    DisplayParams(pstMap, "");
    fflush(stdout);
    return CFG_OK;
}

} // extern "C"
