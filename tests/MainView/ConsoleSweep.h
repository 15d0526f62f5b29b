// The machinery of a real-window sweep over a table of pages: each opened from the page above
// it, checked whole at the window's size (and through a resize at the largest), and left by its
// way back. The console's pages and its cloud screens are tables of their own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tests/MainView/ConsoleViewTree.h"
#include "tests/MainView/ConsoleXvfbFixture.h"

namespace console_xvfb {

// The wall stays: it is where every other page opens from.
enum class Leave { Escape, Press, Stays };

// One row of the sweep. `opener` is found on the page `from` (empty: the wall) and pressed;
// `shows` then proves the page is up; it is left by Escape or by pressing `back`, which in
// both cases must show. A `menu` sits by its opener, must stay there through a resize, and
// closes once one of its entries is chosen.
struct SweepPage {
    const char* name;
    const char* from;
    ViewMatch opener;
    ViewMatch shows;
    ViewMatch back;
    Leave leave;
    bool menu;
    const char* skipped;  // why the page is not yet proven, or none
    ViewMatch first{};    // pressed before the opener when it names a type (a student or a
                          // file chosen, or the dialog that offers the opener)
    ViewMatch then{};     // pressed after `back` when it names an image or text (a page stays)
    const char* leavesAmiss = nullptr;  // a known fault of what shows after it, printed
    // The page its way back leaves to, instead of the page it opened from (a page of its own
    // among those opened from it), visited next.
    const char* leavesTo = nullptr;
    bool signsIn = false;  // the opener may show the cloud's login first: the teacher signs in
    // The page further up its way back shows, instead of the page it opened from (which is
    // opened again for the pages after it).
    const char* backTo = nullptr;
};

// How long a page has to settle after a press or a resize; sanitized programs on a loaded
// two-core runner.
inline constexpr int kSettleMs = 20000;

inline const QSize kSmallest(1024, 640), kLaptop(1366, 705), kLargest(1920, 1017);

inline std::string SizeName(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

class ConsoleSweep : public ConsoleXvfbReported {
protected:
    explicit ConsoleSweep(std::span<const SweepPage> pages)
        : ConsoleXvfbReported(QSize(1920, 1080)), m_pages(pages) {}

    // The console's report once it has settled: a view's frame is where a tap lands only once
    // its slide or fade is over.
    std::optional<ViewTree> tree(int ms = kSettleMs) {
        AskViewTree(m_tree);
        if (!driver().waitForSettled(ms)) return std::nullopt;
        return AwaitViewTree(
            m_tree, [this](int pause) { m_demo->output.readFor(pause); }, kPatienceMs);
    }
    // Asks until `ready` holds for a report of a window of `size`; that report, or none after
    // `ms`. A report not given in time (a starved console still drawing) is asked for again.
    std::optional<ViewTree> treeWhen(QSize size, const std::function<bool(const ViewTree&)>& ready,
                                     int ms = kPatienceMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            auto shown = tree(int(left.count()));
            if (shown && shown->window == size && ready(*shown)) return shown;
            m_demo->output.readFor(20);
        }
    }
    // A report in which the page shows and no progress overlay covers it (a cloud box still
    // answering).
    std::optional<ViewTree> settledTree(QSize size, const ViewMatch& shows) {
        return treeWhen(
            size, [&](const ViewTree& t) { return t.find(shows) && !t.find({"ProgressHUD"}); });
    }
    bool tap(const ShownView& v, QSize window) { return driver().click(v.middle(window)); }
    // Taps what `match` finds once it shows (and answers, for a control); when it never does,
    // the window is kept as `failure`, if named.
    void pressWhenShown(const ViewMatch& match, QSize size, const std::string& what,
                        const std::string& failure = std::string()) {
        const auto shown = treeWhen(size, [&](const ViewTree& t) {
            const ShownView* v = t.find(match);
            return v && (!v->control || v->enabled);
        });
        if (!shown && !failure.empty()) keepFailure(failure, size);
        ASSERT_TRUE(shown) << "no " << what;
        ASSERT_TRUE(tap(*shown->find(match), size)) << what;
    }
    // The last report beside the grabs, for review.
    void keepTree(const std::string& name) {
        std::error_code error;
        std::filesystem::path kept = SnapshotPath(name);
        kept.replace_extension(".tree.txt");
        std::filesystem::copy_file(m_tree, kept, std::filesystem::copy_options::overwrite_existing,
                                   error);
    }

    // The window takes `size` and the console lays out at it; an ask below the minimum while
    // the window sits at it leaves it there.
    void sizeWindow(QSize size) {
        ASSERT_TRUE(driver().resizeTopWindow(size));
        ASSERT_TRUE(treeWhen(size, [](const ViewTree&) { return true; }))
            << "the console never took " << SizeName(size);
        ASSERT_EQ(driver().topWindowSize(), std::optional<QSize>(size));
    }

    // The checks every page passes at the window's size.
    void expectWhole(const SweepPage& page, QSize size, const std::string& when) {
        SCOPED_TRACE(std::string(page.name) + " " + when);
        const auto shown = settledTree(size, page.shows);
        keepTree("console-sweep-" + SizeName(size) + "-" + page.name + when);
        ASSERT_TRUE(shown) << "the page is not shown";
        const QRect window(QPoint(0, 0), size);
        const ShownView* root = shown->find(page.shows);
        EXPECT_TRUE(window.contains(root->shown)) << "the page lies beyond the window";
        for (const ShownView& v : shown->views) {
            if (!v.control || !v.enabled || v.shown.isEmpty()) continue;
            EXPECT_TRUE(window.contains(v.shown))
                << v.type << " '" << v.text << v.image << "' at " << v.shown.x() << ","
                << v.shown.y() << " " << v.shown.width() << "x" << v.shown.height()
                << " lies beyond the window";
        }
        for (const ShownView* v : shown->inside(shown->indexOf(root)))
            if (v->control && v->enabled && v->takes && !v->shown.isEmpty())
                EXPECT_TRUE(v->reachable)
                    << v->type << " '" << v->text << v->image << "' at " << v->shown.x() << ","
                    << v->shown.y() << " takes no tap there";
        const ShownView* back = shown->find(page.back);
        ASSERT_TRUE(back) << "no way back";
        EXPECT_TRUE(window.contains(back->shown)) << "the way back lies beyond the window";
        // A notice never covers the way back: none in front of it (later in the report) overlaps
        // it.
        for (size_t i = shown->indexOf(back) + 1; i < shown->views.size(); ++i)
            if (const ShownView& v = shown->views[i]; back->control && v.type == "EventMessageView")
                EXPECT_FALSE(v.shown.intersects(back->shown)) << "a notice covers the way back";
        expectNoNoticeOverControls(*shown);
        keepGrab("console-sweep-" + SizeName(size) + "-" + page.name + when, size);
    }
    // No notice lies over an enabled control or a text view one types into that a tap reaches
    // behind it (earlier in the report): it would hide it for as long as it shows.
    static void expectNoNoticeOverControls(const ViewTree& shown) {
        for (size_t n = 0; n < shown.views.size(); ++n) {
            const ShownView& notice = shown.views[n];
            if (notice.type != "EventMessageView" || notice.shown.isEmpty()) continue;
            for (size_t i = 0; i < n; ++i)
                if (const ShownView& v = shown.views[i];
                    ((v.control && v.enabled) || v.types) && v.hit && !v.shown.isEmpty())
                    EXPECT_FALSE(v.shown.intersects(notice.shown))
                        << "a notice at " << notice.shown.x() << "," << notice.shown.y() << " "
                        << notice.shown.width() << "x" << notice.shown.height() << " covers "
                        << v.type << " '" << v.text << v.image << "' at " << v.shown.x() << ","
                        << v.shown.y();
        }
    }

    // Every list of the page that runs past its foot, wheeled to its end; their types.
    std::vector<std::string> scrollListsToEnd(QSize size) {
        constexpr int kToTheEnd = 150;  // notches: longer than any list of the demo class
        const auto shown = tree();
        std::vector<std::string> scrolled;
        if (!shown) return scrolled;
        for (const ShownView& v : shown->views)
            if (v.scrolls && v.reachable && !v.shown.isEmpty() &&
                driver().wheel(v.middle(size), kToTheEnd)) {
                std::printf("[ SCROLLED ] %s to its end at %s\n", v.type.c_str(),
                            SizeName(size).c_str());
                scrolled.push_back(v.type);
            }
        return scrolled;
    }
    // After the window grew, each list scrolled to its end still shows some of its rows; then
    // it goes back to its top, where the pages opened from it look for their openers.
    void expectListsShowRows(QSize size, const std::vector<std::string>& scrolled) {
        if (scrolled.empty()) return;
        const auto shown = tree();
        ASSERT_TRUE(shown);
        for (size_t at = 0; at < shown->views.size(); ++at) {
            const ShownView& list = shown->views[at];
            if (std::find(scrolled.begin(), scrolled.end(), list.type) == scrolled.end() ||
                list.shown.isEmpty())
                continue;
            size_t rows = 0, rowsShown = 0;
            for (const ShownView* row : shown->inside(at))
                if (row->depth == list.depth + 1) {
                    ++rows;
                    rowsShown += row->shown.intersects(list.shown) ? 1 : 0;
                }
            EXPECT_TRUE(rows == 0 || rowsShown > 0)
                << list.type << " scrolled to its end and enlarged to " << SizeName(size)
                << " shows none of its " << rows << " rows";
            EXPECT_TRUE(driver().wheel(list.middle(size), -150));
        }
    }

    // What shows where a step failed: the last report and a grab.
    void keepFailure(const std::string& name, QSize size) {
        keepTree(name);
        keepGrab(name, size);
    }
    // The window's part of the display, for review: lightly compressed, a sweep keeps hundreds.
    void keepGrab(const std::string& name, QSize size) {
        const QImage window = driver().grab().copy(QRect(QPoint(0, 0), size));
        EXPECT_TRUE(window.save(QString::fromStdString(SnapshotPath(name)), "PNG", 80));
    }

    // Opens the page from the page it opens from: its opener pressed, until it shows.
    void open(const SweepPage& page, QSize size) {
        SCOPED_TRACE(std::string("opening ") + page.name);
        for (int press = 0; press < 3; ++press) {
            const auto offered = [&](const ViewTree& t) {
                const ShownView* opener = t.find(page.opener);
                return (opener && (!opener->control || opener->enabled)) ||
                       (*page.first.type && t.find(page.first));
            };
            auto before =
                treeWhen(size, [&](const ViewTree& t) { return t.find(page.shows) || offered(t); });
            if (!before) keepFailure(std::string("console-sweep-no-opener-") + page.name, size);
            ASSERT_TRUE(before) << "no opener";
            if (before->find(page.shows)) return;
            // The opener may be on what `first` shows (an entry of the dialog it opens).
            if (const ShownView* first = *page.first.type ? before->find(page.first) : nullptr) {
                ASSERT_TRUE(tap(*first, size));
                before = treeWhen(size, [&](const ViewTree& t) {
                    const ShownView* opener = t.find(page.opener);
                    return opener && (!opener->control || opener->enabled);
                });
                ASSERT_TRUE(before) << "no opener after " << page.first.type;
            }
            const ShownView* opener = before->find(page.opener);
            m_pressed = {opener->type, firstText(*before, opener)};
            ASSERT_TRUE(tap(*opener, size));
            if (page.signsIn) ASSERT_NO_FATAL_FAILURE(signIn(page, size));
            if (treeWhen(size, [&](const ViewTree& t) { return t.find(page.shows); })) return;
        }
        keepFailure(std::string("console-sweep-not-opened-") + page.name, size);
        FAIL() << "the page never opened";
    }

    // The cloud's login, when it shows rather than the page, once it has slid in: the demo's
    // teacher and her password typed, and Log in pressed once it answers.
    void signIn(const SweepPage& page, QSize size) {
        const ViewMatch login{"LoginView"}, send{"UIButton", "", "Log in"};
        const auto shown =
            treeWhen(size, [&](const ViewTree& t) { return t.find(page.shows) || t.find(login); });
        ASSERT_TRUE(shown) << "neither the page nor the login shows";
        if (shown->find(page.shows)) return;
        const auto still = settledTree(size, login);
        ASSERT_TRUE(still) << "the login never came to rest";
        const ShownView* account = still->find({"UITextField"});
        const ShownView* password = still->find({"NOCopyPasteTextField"});
        ASSERT_TRUE(account && password) << "no account and password fields";
        ASSERT_NO_FATAL_FAILURE(typeCloudLogin(account->middle(size), password->middle(size),
                                               account->text == kCloudTeacher));
        const auto typed = treeWhen(size, [&](const ViewTree& t) {
            const ShownView* button = t.find(send);
            return button && button->enabled;
        });
        ASSERT_TRUE(typed) << "Log in never answered";
        ASSERT_TRUE(tap(*typed->find(send), size));
    }

    // Leaves the page; it goes and the page it opened from stays.
    void leave(const SweepPage& page, const SweepPage* parent, QSize size) {
        SCOPED_TRACE(std::string("leaving ") + page.name);
        // A way back that waits (Back until a student's board arrives) is taken once it answers.
        const auto answers = treeWhen(size, [&](const ViewTree& t) {
            const ShownView* back = t.find(page.back);
            return back && (!back->control || back->enabled);
        });
        ASSERT_TRUE(answers) << "the way back never answers";
        if (page.leave == Leave::Escape) {
            ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        } else {
            const auto shown = treeWhen(size, [&](const ViewTree& t) { return t.find(page.back); });
            ASSERT_TRUE(shown);
            ASSERT_TRUE(tap(*shown->find(page.back), size));
            if (*page.then.image || *page.then.text) {
                const auto after =
                    treeWhen(size, [&](const ViewTree& t) { return t.find(page.then); });
                ASSERT_TRUE(after) << "no way on";
                ASSERT_TRUE(tap(*after->find(page.then), size));
            }
        }
        // A menu's entry leaves to the page under the menu.
        const SweepPage* stays = parent && parent->menu ? pageNamed(parent->from) : parent;
        if (page.leavesTo) stays = pageNamed(page.leavesTo);
        if (page.backTo) stays = pageNamed(page.backTo);
        if (page.leavesAmiss) {
            std::printf("[ KNOWN    ] after %s: %s\n", page.name, page.leavesAmiss);
            stays = nullptr;
        }
        const auto left = treeWhen(size, [&](const ViewTree& t) {
            return !t.find(page.shows) && (!stays || t.find(stays->shows));
        });
        if (!left) keepFailure(std::string("console-sweep-not-left-") + page.name, size);
        ASSERT_TRUE(left) << "the page stayed, or the page it opened from went too";
    }

    // The page, its own pages, and back out; at the largest size each is also shrunk to the
    // smallest and back while it is open.
    void visit(const SweepPage& page, const SweepPage* parent, QSize size) {
        if (page.skipped) {
            std::printf("[ SKIPPED  ] %s: %s\n", page.name, page.skipped);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(open(page, size));
        ASSERT_NO_FATAL_FAILURE(expectWhole(page, size, ""));
        if (size == kLargest) {
            std::vector<std::string> scrolled;
            for (const QSize other : {kSmallest, kLargest}) {
                ASSERT_NO_FATAL_FAILURE(sizeWindow(other));
                ASSERT_NO_FATAL_FAILURE(
                    expectWhole(page, other, other == kSmallest ? "-shrunk" : "-grown"));
                if (page.menu) expectByOpener(page, other);
                if (other == kSmallest) scrolled = scrollListsToEnd(other);
                if (other == kLargest) expectListsShowRows(other, scrolled);
            }
        }
        bool entered = false;
        for (const SweepPage& child : m_pages) {
            if (std::string(child.from) != page.name) continue;
            if (page.leavesTo && std::string(child.name) == page.leavesTo) continue;
            ASSERT_NO_FATAL_FAILURE(open(page, size));  // a menu closed by its last entry
            ASSERT_NO_FATAL_FAILURE(visit(child, &page, size));
            entered = true;
        }
        // A menu is left by choosing its entries; a page its last page left by a way further
        // up opens again.
        if (page.menu && entered) return;
        if (entered) ASSERT_NO_FATAL_FAILURE(open(page, size));
        if (page.leave != Leave::Stays) ASSERT_NO_FATAL_FAILURE(leave(page, parent, size));
        if (page.leavesTo) ASSERT_NO_FATAL_FAILURE(visit(*pageNamed(page.leavesTo), parent, size));
    }

    // A menu shown by its button stays by it after a resize: its panel (what holds the entry
    // that shows it, right under the popover's catcher) touches the button's surroundings.
    void expectByOpener(const SweepPage& page, QSize size) {
        const auto shown = tree();
        ASSERT_TRUE(shown);
        const ShownView* menu = shown->find(page.shows);
        // The opener pressed, known by its text: a list's rows come and go (files arriving).
        const ShownView* opener = nullptr;
        for (const ShownView& v : shown->views)
            if (page.opener(v) && v.type == m_pressed.first &&
                firstText(*shown, &v) == m_pressed.second)
                opener = &v;
        ASSERT_TRUE(menu && opener);
        for (const ShownView* panel = menu; panel;) {
            const ShownView* parent = nullptr;
            for (size_t i = shown->indexOf(panel); i-- > 0 && !parent;)
                if (shown->views[i].depth < panel->depth) parent = &shown->views[i];
            if (parent && parent->type.find("PopoverOverlay") != std::string::npos) menu = panel;
            panel = parent;
        }
        const QRect near = opener->shown.adjusted(-30, -30, 30, 30);
        EXPECT_TRUE(near.intersects(menu->shown))
            << page.name << " at " << menu->shown.x() << "," << menu->shown.y()
            << " left its button at " << opener->shown.x() << "," << opener->shown.y() << " ("
            << SizeName(size) << ")";
    }

    // One console start for every size. Largest first: pages made at one size are then shown
    // smaller, then larger again; at the largest each page is also shrunk and grown while open.
    void sweep() {
        m_demo = startDemo();
        ASSERT_TRUE(m_demo);
        ASSERT_TRUE(entry(kMenuFunctions[4]));
        // At the minimum, an ask for less leaves the window at the minimum.
        ASSERT_NO_FATAL_FAILURE(sizeWindow(kSmallest));
        ASSERT_TRUE(driver().resizeTopWindow({800, 600}));
        EXPECT_FALSE(driver()
                         .waitUntil(
                             [&](const QImage&) {
                                 return driver().topWindowSize() == std::optional(kSmallest);
                             },
                             kPatienceMs)
                         .isNull())
            << "the window stayed below its minimum";
        for (const QSize size : {kLargest, kSmallest, kLaptop}) {
            SCOPED_TRACE("at " + SizeName(size));
            ASSERT_NO_FATAL_FAILURE(sizeWindow(size));
            for (const SweepPage& page : m_pages)
                if (!*page.from) ASSERT_NO_FATAL_FAILURE(visit(page, nullptr, size));
            ASSERT_NO_FATAL_FAILURE(afterSize(size));
        }
        ASSERT_NO_FATAL_FAILURE(beforeStop(kLaptop));
        afterStop(m_demo->stop());
    }
    // What a table needs done before the next size sees its pages afresh.
    virtual void afterSize(QSize) {}
    // What a table does last, and checks of how the demo then ended (its wait status).
    virtual void beforeStop(QSize) {}
    virtual void afterStop(int) {}

    // The cloud screens opened by the header's button and left by their Back: from then on the
    // console is the last owner of their widgets, until its clean stop.
    void openAndLeaveCloud(QSize size) {
        SCOPED_TRACE("the cloud screens opened and left");
        const ViewMatch opener{"", "option_cloud_"}, login{"LoginView"}, back{"UIButton", "return"};
        const auto wall = treeWhen(size, [&](const ViewTree& t) { return t.find(opener); });
        ASSERT_TRUE(wall) << "no cloud button";
        ASSERT_TRUE(tap(*wall->find(opener), size));
        const auto shown = treeWhen(size, [&](const ViewTree& t) {
            const ShownView* way = t.find(back);
            return t.find(login) && way && way->enabled && !t.find({"ProgressHUD"});
        });
        ASSERT_TRUE(shown) << "the cloud's login never showed";
        ASSERT_TRUE(tap(*shown->find(back), size));
        ASSERT_TRUE(treeWhen(size, [&](const ViewTree& t) {
            return !t.find(login) && t.find(opener);
        })) << "the cloud screens stayed";
    }
    // The demo, stopped by SIGTERM (`status` as waited for), ended its console by the clean
    // stop: the console said so once, and nothing crashed on the way out.
    void expectStoppedCleanly(int status) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM)
            << "wait status " << status << "\n"
            << m_demo->output.log();
        EXPECT_EQ(m_demo->output.count("session stopped"), 1u) << m_demo->output.log();
    }

    // The first text on a view or inside it.
    static std::string firstText(const ViewTree& t, const ShownView* v) {
        if (!v->text.empty()) return v->text;
        for (const ShownView* inner : t.inside(t.indexOf(v)))
            if (!inner->text.empty()) return inner->text;
        return {};
    }

    const SweepPage* pageNamed(const std::string& name) const {
        for (const SweepPage& page : m_pages)
            if (name == page.name) return &page;
        return nullptr;
    }

    std::span<const SweepPage> m_pages;
    std::unique_ptr<Child> m_demo;
    std::pair<std::string, std::string> m_pressed;  // the last opener pressed: type and text
};

}  // namespace console_xvfb
