// Pairs of names a cut could make read alike, and the judgement of two cells' drawn names: a
// stand-in beside the same text typed out (never in one class), two names with a stand-in, two
// long accented names and two CJK names that differ only in their last character, and two names
// alike at both ends. Main thread.
#pragma once

#include <QImage>
#include <string>

#include "Library/LibOcCustom/NameLabel.h"
#include "Platform/Graphics/Text.h"

namespace name_pairs {

struct NamePair {
    const char* what;
    std::string sent[2];   // as the students' computers send them
    std::string shown[2];  // as the console shows them whole
    bool cjk;
    // Points at 15 below which no one cut keeps the two apart.
    double narrowest = 0;
    // Whether both can be students of one class: it refuses a name that reads like another.
    bool inOneClass = true;
};

inline const NamePair kPairs[] = {
    {"a stand-in and the same typed out",
     {"Eve\u200F", "Eve\u27E6U+200F\u27E7"},
     {"Eve\u27E6U+200F\u27E7", "Eve\u27E6U+27E6\u27E7U+200F\u27E7"},
     false,
     0,
     false},
    {"a stand-in alike in both, names differing in the last letter",
     {"Eve\u200F Marguerite Holm", "Eve\u200F Marguerite Holt"},
     {"Eve\u27E6U+200F\u27E7 Marguerite Holm", "Eve\u27E6U+200F\u27E7 Marguerite Holt"},
     false},
    {"accented names differing in the last letter",
     {"Zoë-Éléonore Françoise Ångströn", "Zoë-Éléonore Françoise Ångström"},
     {"Zoë-Éléonore Françoise Ångströn", "Zoë-Éléonore Françoise Ångström"},
     false},
    {"CJK names differing in the last character",
     {"张张张张张张张张张张一", "张张张张张张张张张张二"},
     {"张张张张张张张张张张一", "张张张张张张张张张张二"},
     true},
    {"names differing in their middle",
     {"Maximilian Alexander Jones", "Maximilian Augustin Jones"},
     {"Maximilian Alexander Jones", "Maximilian Augustin Jones"},
     false,
     70},
};

// The console's window sizes: a small laptop, a laptop, a large screen.
inline constexpr CGSize kWindowSizes[] = {{1024, 640}, {1366, 705}, {1920, 1017}};

// Whether two CJK characters draw apart in `like`'s font: without a font for Chinese both draw
// as the same box and a CJK pair's pixels say nothing.
template <class Snapshot>
bool DrawsCjk(NameLabel* like, Snapshot&& pictures) {
    QImage drawn[2];
    const char* characters[] = {"\u4E00", "\u4E8C"};
    for (int k = 0; k < 2; ++k) {
        auto probe = fnd::make<NameLabel>();
        probe->initWithFrame(CGRectMake(0, 0, 40, 30));
        probe->setFont(like->font());
        probe->setText(characters[k]);
        like->superview()->addSubview(probe.get());
        drawn[k] = QImage(QString::fromStdString(pictures(probe.get(), k)));
        probe->removeFromSuperview();
    }
    return drawn[0] != drawn[1];
}

// Two cells' names stay apart: each label's text is its whole name, what it draws fits inside
// it, the two draw different texts and, where the font can draw them, different pixels
// (`pictures`: the labels rendered to PNG files by the test).
template <class Snapshot>
void ExpectDrawnApart(const NamePair& pair, NameLabel* first, NameLabel* second,
                      Snapshot&& pictures) {
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    NameLabel* labels[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(labels[k]->text(), pair.shown[k]);
        const CGFloat drawn = gfx::sizeWithFont(labels[k]->shownText(), labels[k]->font()).width;
        EXPECT_LE(drawn, labels[k]->bounds().size.width)
            << "\"" << labels[k]->shownText() << "\" wider than its label";
    }
    EXPECT_NE(first->shownText(), second->shownText());
    if (pair.cjk && !DrawsCjk(first, pictures)) return;  // judged by the texts alone
    const QImage a(QString::fromStdString(pictures(first, 0)));
    const QImage b(QString::fromStdString(pictures(second, 1)));
    ASSERT_FALSE(a.isNull());
    EXPECT_NE(a, b) << "\"" << first->shownText() << "\" and \"" << second->shownText()
                    << "\" draw alike";
}

}  // namespace name_pairs
