// While alive, the C library's number format is German's (a decimal comma), as a console
// started under such a locale has it. The locale comes from the folder the build compiled it
// into (CLOUD_TEST_LOCPATH), so the machine needs none installed; without it the test says why
// and skips. Main thread only; the previous format and LOCPATH come back at the end.
#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
#ifdef CLOUD_TEST_LOCPATH
        if (const char* path = std::getenv("LOCPATH")) m_oldPath = path;
        if (const char* now = std::setlocale(LC_NUMERIC, nullptr)) m_oldNumeric = now;
        setenv("LOCPATH", CLOUD_TEST_LOCPATH, 1);
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            m_why = "de_DE.UTF-8 did not load from " CLOUD_TEST_LOCPATH;
        } else if (std::string(std::localeconv()->decimal_point) != ",") {
            m_why = "de_DE.UTF-8 has no decimal comma";
        } else {
            m_active = true;
        }
#else
        m_why = "the build has no test locales (localedef or its sources missing)";
#endif
    }
    ~DecimalCommaLocale() {
#ifdef CLOUD_TEST_LOCPATH
        std::setlocale(LC_NUMERIC, m_oldNumeric.c_str());
        if (m_oldPath)
            setenv("LOCPATH", m_oldPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
#endif
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return m_active; }
    const std::string& why() const { return m_why; }

private:
    bool m_active = false;
    std::string m_why;
    std::string m_oldNumeric = "C";
    std::optional<std::string> m_oldPath;
};
