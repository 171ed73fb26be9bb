// Quoted strings, passwords and carried lines of the diagram format.
// Escapes: inside quotes a backslash makes the next character literal; the
// writer puts one before '"' and '\' and writes CR LF as LF alone, the
// reader stores a line end inside a string as CR LF. The carried store is
// keyed by block and checked against the block's record; a full load drops
// the entries of blocks that have left the global block table, with the
// texts the reader made for their 's' fields, so carried lines and texts
// never outlive the diagram they were read with.
#include "sim/model/diagram_format.h"

#include "sim/model/diagram_file.h"
#include "sim/model/diagram_reader.h"
#include "sim/model/global_table.h"
#include "sim/model/heap.h"
#include "sim/model/messages.h"
#include "sim/model/node.h"
#include "sim/model/streams.h"
#include "sim/model/strutil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

void badInput(const char* what) {
    winMsg("Bad %s encountered at line %d!", what, getLineNumber());
}

// The line is the key's: a line end read in place of the character wanted
// has already counted the next one. A NUL is left to end the data.
void badInputChar(int c) {
    winMsg("Line %d: Bad input char '%c' (%d)!", getLineNumber() - (c == '\n'), shownChar(c), c);
    if (c == 0)
        ungetC(c);
    else if (c != '\n')
        skipRestOfLine();
}

int readQuotedString(char* out, int capacity) {
    int c = getC();
    if (c != '"') {
        ungetC(c);
        badInput("string const");
        if (out) out[0] = '\0';
        return 0;
    }
    int n = 0;
    auto store = [&](int ch) {
        if (out && n < capacity) out[n] = char(ch);
        if (n < capacity) n++;
    };
    while ((c = getC()) != STREAM_END && c != 0 && c != '"') {
        if (c == '\\') {
            c = getC();
            if (c == STREAM_END || c == 0) break;
        }
        if (c == '\n') store('\r');
        store(c);
    }
    if (out) out[n] = '\0';
    return n;
}

void skipQuotedField() {
    readQuotedString(nullptr, 0);
}

void writeQuotedString(const char* text, int maxLength, bool newline) {
    filePutC('"');
    for (int i = 0; text && text[i] && i < maxLength; i++) {
        char c = text[i];
        if (c == '\r' && text[i + 1] == '\n') continue;
        if (c == '"' || c == '\\') filePutC('\\');
        filePutC(c);
    }
    filePutC('"');
    if (newline) filePutC('\n');
}

// The alphabet is the printable ASCII range without '"' and '\'; the map
// multiplies the position by a number prime to its length and shifts it.
static const char* passwordAlphabet() {
    static char alphabet[96];
    if (!alphabet[0]) {
        int n = 0;
        for (int c = ' '; c <= '~'; c++)
            if (c != '"' && c != '\\') alphabet[n++] = char(c);
    }
    return alphabet;
}
constexpr int ALPHABET_SIZE = 93;
constexpr int MAP_FACTOR = 37; // prime to 93
constexpr int MAP_SHIFT = 11;
constexpr int MAP_INVERSE = 88; // 37 * 88 = 3256 = 35 * 93 + 1

static int alphabetIndex(char c) {
    const char* hit = c ? std::strchr(passwordAlphabet(), c) : nullptr;
    return hit ? int(hit - passwordAlphabet()) : -1;
}

void scramblePassword(const char* plain, char* out, int length) {
    int i = 0;
    for (; i < length && plain[i]; i++) {
        int k = alphabetIndex(plain[i]);
        out[i] = k < 0 ? plain[i] : passwordAlphabet()[(k * MAP_FACTOR + MAP_SHIFT) % ALPHABET_SIZE];
    }
    out[i] = '\0';
}

void unscramblePassword(const char* scrambled, char* out, int length) {
    int i = 0;
    for (; i < length && scrambled[i]; i++) {
        int k = alphabetIndex(scrambled[i]);
        int plain = ((k - MAP_SHIFT + ALPHABET_SIZE) % ALPHABET_SIZE) * MAP_INVERSE % ALPHABET_SIZE;
        out[i] = k < 0 ? scrambled[i] : passwordAlphabet()[plain];
    }
    out[i] = '\0';
}

namespace {
struct CarriedLine {
    std::string key;
    std::string text; // the whole line without its LF
};
struct Carried {
    const void* aux; // the record the block had when the lines were read
    std::vector<CarriedLine> lines;
    std::string typeName;
    bool hasTypeName = false;  // also when the file's type name was empty
    std::string layout;        // typed fields read, as a layout string
    uint32_t stringParams = 0; // bit i: parameter i was read as a string
    std::vector<void*> texts;  // heap texts made for the block's 's' fields
};
std::unordered_map<const Node*, Carried> carried;
std::unordered_set<const void*> typedTexts;
} // namespace

static void freeTexts(Carried& c) {
    for (void* text : c.texts) {
        typedTexts.erase(text);
        gfree(text);
    }
    c.texts.clear();
}

static Carried* findCarried(const Node* node) {
    auto it = carried.find(node);
    if (it == carried.end()) return nullptr;
    if (it->second.aux != node->aux) {
        freeTexts(it->second);
        carried.erase(it);
        return nullptr;
    }
    return &it->second;
}

static Carried& carriedFor(Node* node) {
    if (Carried* c = findCarried(node)) return *c;
    Carried& c = carried[node];
    c = Carried{node->aux, {}, {}, false, {}, 0, {}};
    return c;
}

void carryText(Node* node, const char* key, const char* text) {
    if (node) carriedFor(node).lines.push_back({key, text});
}

void appendCarriedLayout(Node* node, int letter, long count) {
    if (node) carriedFor(node).layout += char(letter) + ("[" + std::to_string(count) + "]");
}

const char* carriedLayout(const Node* node) {
    const Carried* c = findCarried(node);
    return c && !c->layout.empty() ? c->layout.c_str() : nullptr;
}

const char* carriedText(const Node* node, const char* key) {
    const Carried* c = findCarried(node);
    if (!c) return nullptr;
    for (const CarriedLine& line : c->lines)
        if (line.key == key) return line.text.c_str();
    return nullptr;
}

void writeCarried(const Node* node, const char* key) {
    const Carried* c = findCarried(node);
    if (!c) return;
    for (const CarriedLine& line : c->lines)
        if (line.key == key) {
            for (char ch : line.text)
                filePutC(ch);
            filePutC('\n');
        }
}

bool atLineEnd() {
    return lastChar() == '\n' || lastChar() == STREAM_END;
}

void setCarriedTypeName(Node* node, const char* typeName) {
    Carried& c = carriedFor(node);
    c.typeName = typeName;
    c.hasTypeName = true;
}

const char* carriedTypeName(const Node* node) {
    const Carried* c = findCarried(node);
    return c && c->hasTypeName ? c->typeName.c_str() : nullptr;
}

void markStringParam(Node* node, int index) {
    if (index >= 0 && index < 32) carriedFor(node).stringParams |= 1u << index;
}

bool isStringParam(const Node* node, int index) {
    const Carried* c = findCarried(node);
    return c && index >= 0 && index < 32 && (c->stringParams >> index & 1);
}

void registerTypedText(Node* node, void* text) {
    carriedFor(node).texts.push_back(text);
    typedTexts.insert(text);
}

bool isTypedText(const void* text) {
    return text && typedTexts.count(text);
}

bool ownsTypedText(const Node* node, const void* text) {
    const Carried* c = text ? findCarried(node) : nullptr;
    return c && std::find(c->texts.begin(), c->texts.end(), text) != c->texts.end();
}

void forgetCarried(const Node* node) {
    auto it = carried.find(node);
    if (it == carried.end()) return;
    freeTexts(it->second);
    carried.erase(it);
}

void forgetAllCarried() {
    for (auto& entry : carried)
        freeTexts(entry.second);
    carried.clear();
}

void forgetDeadCarried() {
    if (carried.empty()) return;
    std::unordered_set<const void*> live;
    for (unsigned i = 0; i < globalNodes.curSize; i++)
        live.insert(globalNodes.items[i]);
    for (auto it = carried.begin(); it != carried.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        freeTexts(it->second);
        it = carried.erase(it);
    }
}
