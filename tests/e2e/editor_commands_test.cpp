// The editor's commands in the real host on a virtual display: every command
// run by its key and from the menu bar, with real key presses and clicks, and
// seen in the state the plug-in saves, the colours and size of its window and
// the settings it stores; active states at bank slots 0 and 199.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One step's report: key=value fields, values quoted when they hold spaces.
using Fields = std::map<std::string, std::string>;

struct CommandsRun {
    int exit_code = -1;
    std::string out;
    std::vector<Fields> steps;
    Fields settings; // the stored settings at the end
    std::vector<Fields> settingsSeen;
};

Fields parseFields(const std::string& text) {
    Fields f;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t eq = text.find('=', i);
        if (eq == std::string::npos) break;
        const std::string key = text.substr(i, eq - i);
        size_t end = eq + 1;
        std::string value;
        if (end < text.size() && text[end] == '"') {
            const size_t close = text.find('"', end + 1);
            value = text.substr(end + 1, close - end - 1);
            end = close == std::string::npos ? text.size() : close + 1;
        } else {
            end = text.find(' ', end);
            if (end == std::string::npos) end = text.size();
            value = text.substr(eq + 1, end - eq - 1);
        }
        f[key] = value;
        i = end;
    }
    return f;
}

CommandsRun runCommands(const std::vector<std::string>& steps) {
    std::string joined;
    for (const std::string& s : steps) joined += (joined.empty() ? "" : ";") + s;
    const std::string command = std::string(ORVEL_DISPLAY_WRAPPER) + " " + ORVEL_HOST_PATH + " editor-commands '" +
                                ORVEL_BUNDLE_PATH + "' --steps '" + joined + "' 2>&1";
    CommandsRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk;
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) run.out.append(chunk.data(), n);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        // Other output of the process may share the line in front.
        if (const size_t at = line.find("step "); at != std::string::npos && at + 5 < line.size() &&
                                                  std::isdigit(static_cast<unsigned char>(line[at + 5]))) {
            const size_t number = std::stoul(line.substr(at + 5));
            const size_t colon = line.find(": ", at);
            if (run.steps.size() <= number) run.steps.resize(number + 1);
            run.steps[number] = parseFields(colon == std::string::npos ? "" : line.substr(colon + 2));
        } else if (line.rfind("settings ", 0) == 0) {
            run.settingsSeen.push_back(parseFields(line.substr(9)));
        } else if (line.rfind("setting-", 0) == 0) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos) run.settings[line.substr(8, colon - 8)] = line.substr(colon + 2);
        }
    }
    return run;
}

std::string repeat(const std::string& key, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += (out.empty() ? "" : ",") + key;
    return out;
}
// A menu of the bar (0 File .. 3 Help), its n-th active item chosen.
std::string menu(int index, int item) { return "menu:" + std::to_string(index) + ":" + repeat("Down", item) + ",Return"; }
// An item of a submenu of the View menu (4 Appearance, 5 Scale), at slot 0 or 199.
std::string viewSubmenu(int submenu, int item) {
    return "menu:2:" + repeat("Down", submenu) + ",Right" + (item > 0 ? "," + repeat("Down", item) : "") + ",Return";
}

TEST(EditorCommands, EveryKeyRunsItsCommandInTheHost) {
    const std::vector<std::string> steps = {
        "key:ctrl+Up",        // 0: inactive at slot 0
        "key:ctrl+Down",      // 1
        "key:ctrl+Up",        // 2
        "program:199",        // 3
        "key:ctrl+Down",      // 4: inactive at slot 199
        "key:ctrl+Up",        // 5
        "key:ctrl+shift+n",   // 6 randomize
        "key:ctrl+s",         // 7 save
        "key:ctrl+z",         // 8 undo
        "key:ctrl+shift+z",   // 9 redo
        "key:ctrl+shift+r",   // 10 reset
        "key:ctrl+shift+c",   // 11 copy patch
        "key:ctrl+shift+n",   // 12
        "key:ctrl+shift+v",   // 13 paste patch
        "key:ctrl+shift+l",   // 14 autofill
        "key:ctrl+shift+u",   // 15 unmap
        "key:ctrl+shift+y",   // 16 compactify
        "key:ctrl+e",         // 17 editor view
        "key:ctrl+i",         // 18 matrix view
        "key:ctrl+r",         // 19 rename
        "type:Key Name",      // 20
        "rawkey:Return",      // 21
        "key:ctrl+o",         // 22 import patch: a chooser holds the window
        "rawkey:ctrl+Up",     // 23
        "rawkey:Escape",      // 24
        "key:ctrl+shift+s",   // 25 export patch
        "rawkey:ctrl+Up",     // 26
        "rawkey:Escape",      // 27
        "key:ctrl+shift+i",   // 28 import bank
        "rawkey:ctrl+Up",     // 29
        "rawkey:Escape",      // 30
        "key:ctrl+shift+e",   // 31 export bank
        "rawkey:ctrl+Up",     // 32
        "rawkey:Escape",      // 33
        "key:ctrl+Up",        // 34: the window is back
        "key:ctrl+w",         // 35 close window: nothing in the plug-in
        "key:ctrl+c",         // 36 module copy and paste: no module focused
        "key:ctrl+v",         // 37
    };
    const CommandsRun run = runCommands(steps);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ASSERT_EQ(run.steps.size(), steps.size()) << run.out;
    const auto& s = run.steps;
    for (size_t k = 0; k < s.size(); ++k) EXPECT_EQ(s[k].count("(not"), 0u) << k;
    auto index = [&](size_t k) { return s[k].at("index"); };
    EXPECT_EQ(index(0), "0");
    EXPECT_EQ(index(1), "1");
    EXPECT_EQ(index(2), "0");
    EXPECT_EQ(index(3), "199");
    EXPECT_EQ(index(4), "199");
    EXPECT_EQ(index(5), "198");
    EXPECT_EQ(s[6].at("current"), "(random)");
    EXPECT_EQ(s[6].at("slot-hash"), s[5].at("slot-hash"));
    EXPECT_EQ(s[7].at("current"), "User199");
    EXPECT_EQ(s[7].at("slot"), "User199");
    EXPECT_EQ(s[7].at("slot-hash"), s[7].at("hash"));
    EXPECT_EQ(s[8].at("current"), "(random)");
    EXPECT_EQ(s[8].at("slot-hash"), s[5].at("slot-hash"));
    EXPECT_EQ(s[9].at("current"), "User199");
    EXPECT_EQ(s[9].at("slot"), "User199");
    EXPECT_NE(s[10].at("hash"), s[9].at("hash"));
    EXPECT_EQ(s[10].at("slot-hash"), s[9].at("slot-hash")); // reset keeps the slot
    EXPECT_EQ(s[12].at("current"), "(random)");
    EXPECT_EQ(s[13].at("hash"), s[10].at("hash"));
    EXPECT_NE(s[14].at("hash"), s[13].at("hash"));
    EXPECT_NE(s[15].at("hash"), s[14].at("hash"));
    EXPECT_EQ(s[17].at("advanced"), "1");
    EXPECT_EQ(s[18].at("advanced"), "0");
    EXPECT_EQ(s[21].at("current"), "Key Name");
    EXPECT_EQ(s[21].at("slot"), "Key Name");
    for (size_t k : {23, 26, 29, 32}) EXPECT_EQ(index(k), "198") << k;
    EXPECT_EQ(index(34), "197");
    EXPECT_EQ(index(35), "197");
    EXPECT_EQ(s[35].at("size"), "1250x720");
    EXPECT_EQ(s[37].at("hash"), s[35].at("hash"));
}

TEST(EditorCommands, EveryMenuItemRunsItsCommandInTheHost) {
    const std::vector<std::string> steps = {
        menu(2, 1),          // 0 View: Next (Previous is inactive at slot 0)
        menu(2, 1),          // 1 Previous
        "program:199",       // 2
        menu(2, 3),          // 3 Editor View (Next is inactive at slot 199)
        menu(2, 2),          // 4 Matrix View
        viewSubmenu(4, 1),   // 5 Dark
        viewSubmenu(4, 2),   // 6 High-Contrast Light
        viewSubmenu(4, 3),   // 7 High-Contrast Dark
        viewSubmenu(4, 0),   // 8 Light
        viewSubmenu(5, 1),   // 9 110%
        viewSubmenu(5, 2),   // 10 120%
        viewSubmenu(5, 3),   // 11 130%
        viewSubmenu(5, 4),   // 12 150%
        viewSubmenu(5, 0),   // 13 100%
        menu(2, 6),          // 14 Software rendering (off)
        menu(2, 7),          // 15 Freeze feedback (on)
        menu(2, 9),          // 16 Slow down feedback
        "settings",          // 17
        menu(2, 10),         // 18 Disable feedback
        menu(2, 6),          // 19 Software rendering (on)
        "settings",          // 20
        menu(2, 8),          // 21 Show real-time feedback
        menu(2, 7),          // 22 Freeze feedback (off)
        menu(1, 7),          // 23 Edit: Randomize (Redo, Copy and Paste inactive)
        menu(1, 1),          // 24 Undo
        menu(1, 2),          // 25 Redo
        menu(1, 8),          // 26 Reset Patch
        menu(1, 2),          // 27 Copy Patch
        menu(1, 7),          // 28 Randomize
        menu(1, 3),          // 29 Paste Patch
        menu(1, 4),          // 30 Autofill Matrix
        menu(1, 5),          // 31 Unmap Matrix
        menu(1, 6),          // 32 Compactify Patch
        menu(0, 2),          // 33 File: Save Patch
        menu(0, 1),          // 34 Rename patch
        "type:Menu Name",    // 35
        "rawkey:Return",     // 36
        menu(0, 3),          // 37 Import Patch: a chooser holds the window
        "rawkey:ctrl+Up",    // 38
        "rawkey:Escape",     // 39
        menu(0, 4),          // 40 Export Patch
        "rawkey:ctrl+Up",    // 41
        "rawkey:Escape",     // 42
        menu(0, 5),          // 43 Import Bank
        "rawkey:ctrl+Up",    // 44
        "rawkey:Escape",     // 45
        menu(0, 6),          // 46 Export Bank
        "rawkey:ctrl+Up",    // 47
        "rawkey:Escape",     // 48
        "key:ctrl+Up",       // 49: the window is back
        menu(0, 7),          // 50 Reset Bank
        menu(0, 8),          // 51 Reset Bank To Factory
        menu(3, 1),          // 52 Help: About
        "rawkey:Escape",     // 53
        menu(3, 2),          // 54 Manual
        "rawkey:Escape",     // 55
    };
    const CommandsRun run = runCommands(steps);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ASSERT_EQ(run.steps.size(), steps.size()) << run.out;
    const auto& s = run.steps;
    auto index = [&](size_t k) { return s[k].at("index"); };
    EXPECT_EQ(index(0), "1");
    EXPECT_EQ(index(1), "0");
    EXPECT_EQ(index(3), "199");
    EXPECT_EQ(s[3].at("advanced"), "1");
    EXPECT_EQ(s[4].at("advanced"), "0");
    auto colours = [&](size_t k) { return s[k].at("pixel") + "/" + s[k].at("status"); };
    const std::string light = colours(4); // slot 199, whose colour the accent follows
    EXPECT_EQ(s[0].at("pixel"), "ffffff");
    EXPECT_EQ(s[5].at("pixel"), "3a3a3a");
    EXPECT_EQ(s[6].at("pixel"), "ffffff");
    EXPECT_NE(colours(6), light);
    EXPECT_EQ(s[7].at("pixel"), "000000");
    EXPECT_EQ(s[7].at("status"), s[6].at("status"));
    EXPECT_EQ(colours(8), light);
    const char* sizes[] = {"1375x792", "1500x864", "1625x936", "1875x1080", "1250x720"};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(s[9 + k].at("size"), sizes[k]) << k;
    ASSERT_EQ(run.settingsSeen.size(), 2u);
    EXPECT_EQ(run.settingsSeen[0].at("UseSoftwareRenderer"), "0");
    EXPECT_EQ(run.settingsSeen[0].at("FeedbackFreezeWhenInactive"), "1");
    EXPECT_EQ(run.settingsSeen[0].at("FeedbackSpeed"), "1");
    EXPECT_EQ(run.settingsSeen[0].at("ScaleFactor"), "100");
    EXPECT_EQ(run.settingsSeen[0].at("Appearance"), "1");
    EXPECT_EQ(run.settingsSeen[1].at("FeedbackSpeed"), "2");
    EXPECT_EQ(run.settingsSeen[1].at("UseSoftwareRenderer"), "1");
    EXPECT_EQ(run.settings.at("FeedbackSpeed"), "0");
    EXPECT_EQ(run.settings.at("FeedbackFreezeWhenInactive"), "0");

    EXPECT_EQ(s[23].at("current"), "(random)");
    EXPECT_EQ(s[24].at("hash"), s[22].at("hash"));
    EXPECT_EQ(s[25].at("current"), "(random)");
    EXPECT_EQ(s[25].at("hash"), s[23].at("hash"));
    EXPECT_NE(s[26].at("hash"), s[25].at("hash"));
    EXPECT_EQ(s[26].at("slot-hash"), s[25].at("slot-hash"));
    EXPECT_EQ(s[28].at("current"), "(random)");
    EXPECT_EQ(s[29].at("hash"), s[26].at("hash"));
    EXPECT_NE(s[30].at("hash"), s[29].at("hash"));
    EXPECT_NE(s[31].at("hash"), s[30].at("hash"));
    EXPECT_EQ(s[33].at("slot-hash"), s[33].at("hash"));
    EXPECT_EQ(s[33].at("current"), "User200");
    EXPECT_EQ(s[36].at("current"), "Menu Name");
    EXPECT_EQ(s[36].at("slot"), "Menu Name");
    for (size_t k : {38, 41, 44, 47}) EXPECT_EQ(index(k), "199") << k;
    EXPECT_EQ(index(49), "198");
    EXPECT_EQ(index(50), "0");
    EXPECT_NE(s[50].at("slot"), "Acid Line");
    EXPECT_EQ(s[51].at("slot"), "Acid Line");
    EXPECT_EQ(s[51].at("current"), "Acid Line");
    EXPECT_EQ(s[55].at("hash"), s[51].at("hash"));
    EXPECT_EQ(s[55].at("size"), "1250x720");
}

} // namespace
