// A small deal-file translator for the tests: each line of the input becomes a <Deal> element
// whose children F1, F2, ... hold the comma-separated fields. The definition file must exist.
// An input holding "BADFETCH" fails the fetch of the result; one holding "HUGE" is translated
// into a deal whose first field holds 17 M characters (more than a translation may hand back).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "external/Tessel/TesselApi.h"

namespace {
std::u16string Definition;
std::u16string Input;
std::u16string Result;
bool Ran = false;

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 256 ? char(c) : '?';
    return out;
}
std::u16string Wide(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s)
        out += char16_t(c);
    return out;
}
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int32_t TesselSetDefinition(const char16_t* path) {
    Definition = path;
    std::ifstream f(Narrow(Definition));
    return f ? 0 : -1;
}

extern "C" __attribute__((visibility("default"))) int32_t TesselSetInput(const char16_t* text) {
    Input = text;
    Ran = false;
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t TesselRun(int32_t mode) {
    if (mode != 1)
        return -1;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Deals>";
    std::istringstream lines(Narrow(Input));
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        xml += "<Deal>";
        std::istringstream parts(line);
        std::string field;
        int i = 0;
        while (std::getline(parts, field, ',')) {
            const std::string tag = "F" + std::to_string(++i);
            xml += "<" + tag + ">" + Escape(field) + "</" + tag + ">";
        }
        xml += "</Deal>";
    }
    xml += "</Deals>";
    if (Narrow(Input).find("HUGE") != std::string::npos)
        xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Deals><Deal><F1>" + std::string(17 * 1024 * 1024, 'x') +
              "</F1></Deal></Deals>";
    Result = Wide(xml);
    Ran = true;
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t TesselGetResult(char16_t** xml) {
    if (!Ran || Narrow(Input).find("BADFETCH") != std::string::npos)
        return -1;
    auto* out = static_cast<char16_t*>(std::malloc((Result.size() + 1) * sizeof(char16_t)));
    std::memcpy(out, Result.c_str(), (Result.size() + 1) * sizeof(char16_t));
    *xml = out;
    return 0;
}
