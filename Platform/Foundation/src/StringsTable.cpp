// Reader of our .strings tables.
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/String.h"

namespace fnd {

namespace {

class StringsReader {
public:
    explicit StringsReader(std::string_view text) : m_s(text) {}

    bool atEnd() {
        skipBlanks();
        return m_i >= m_s.size();
    }
    int line() const { return m_line; }

    // One `"key" = "value";` entry; false leaves the cursor where reading stopped.
    bool entry(std::string& key, std::string& value) {
        if (!quoted(key)) return false;
        skipBlanks();
        if (!take('=')) return false;
        skipBlanks();
        if (!quoted(value)) return false;
        skipBlanks();
        return take(';');
    }

    // After a bad entry: continue after the next ';' or line end.
    void recover() {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i++];
            if (c == ';') return;
            if (c == '\n') {
                ++m_line;
                return;
            }
        }
    }

private:
    void skipBlanks() {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (c == '\n') {
                ++m_line;
                ++m_i;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_i;
            } else if (m_s.substr(m_i, 2) == "//") {
                while (m_i < m_s.size() && m_s[m_i] != '\n') ++m_i;
            } else if (m_s.substr(m_i, 2) == "/*") {
                m_i += 2;
                while (m_i < m_s.size() && m_s.substr(m_i, 2) != "*/") {
                    if (m_s[m_i] == '\n') ++m_line;
                    ++m_i;
                }
                m_i = std::min(m_s.size(), m_i + 2);
            } else {
                return;
            }
        }
    }

    bool take(char c) {
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    bool hex4(uint32_t& out) {
        if (m_s.size() - m_i < 4) return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_s[m_i + k];
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0) return false;
            out = out * 16 + static_cast<uint32_t>(v);
        }
        m_i += 4;
        return true;
    }

    bool quoted(std::string& out) {
        out.clear();
        if (!take('"')) return false;
        std::u16string units;  // \u escapes may form surrogate pairs
        auto flushUnits = [&] {
            if (!units.empty()) out += fromUTF16(units);
            units.clear();
        };
        while (m_i < m_s.size()) {
            const char c = m_s[m_i++];
            if (c == '"') {
                flushUnits();
                return true;
            }
            if (c == '\n') ++m_line;
            if (c != '\\') {
                flushUnits();
                out += c;
                continue;
            }
            if (m_i >= m_s.size()) return false;
            const char e = m_s[m_i++];
            if (e == 'u' || e == 'U') {
                uint32_t unit = 0;
                if (!hex4(unit)) return false;
                units += static_cast<char16_t>(unit);
                continue;
            }
            flushUnits();
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                default:
                    out += e;
                    break;  // \" \\ and anything else as itself
            }
        }
        return false;  // unterminated
    }

    std::string_view m_s;
    size_t m_i = 0;
    int m_line = 1;
};

}  // namespace

std::map<std::string, std::string> parseStringsTable(std::string_view text,
                                                     const std::string& source) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::map<std::string, std::string> entries;
    StringsReader reader(text);
    while (!reader.atEnd()) {
        const int line = reader.line();
        std::string key, value;
        if (reader.entry(key, value)) {
            entries[key] = std::move(value);
        } else {
            diag(DiagLevel::Warning, "resources", "%s:%d: bad strings entry skipped",
                 source.c_str(), line);
            reader.recover();
        }
    }
    return entries;
}

}  // namespace fnd
