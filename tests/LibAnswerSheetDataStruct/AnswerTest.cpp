// The answer family: validity, choice toggling, completion strings, text forms, equality.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibAnswerSheetDataStruct/Answer.h"
#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"

namespace {

const std::string kSep(1, CCompletionAnswer::kSeparator);
const std::string kEmpty(1, CCompletionAnswer::kEmptyBlank);

std::unique_ptr<AAnswer> Choice(std::vector<int32_t> positions) {
    auto answer = std::make_unique<CChoiceAnswer>();
    answer->SetChoiceIndex(positions);
    return answer;
}

std::unique_ptr<AAnswer> TrueFalse(CTrueFalseAnswer::ANSWER_VALUE value) {
    auto answer = std::make_unique<CTrueFalseAnswer>();
    answer->SetAnswer(value);
    return answer;
}

template <typename T>
std::unique_ptr<AAnswer> Text(const std::string& text) {
    auto answer = std::make_unique<T>();
    answer->SetAnswer(text);
    return answer;
}

}  // namespace

TEST(Answer, TrueFalseStartsUnansweredAndReturnsToIt) {
    CTrueFalseAnswer answer;
    EXPECT_EQ(answer.GetAnswer(), CTrueFalseAnswer::AV_NULL);
    EXPECT_FALSE(answer.IsValid());
    answer.SetAnswer(CTrueFalseAnswer::AV_CORRECT);
    EXPECT_TRUE(answer.IsValid());
    answer.ToInValid();
    EXPECT_EQ(answer.GetAnswer(), CTrueFalseAnswer::AV_NULL);

    // A value from a peer outside 0..2 counts as answered and has no text of its own.
    const uint64_t failures = ModelAssert::FailureCount();
    answer.SetAnswer(static_cast<CTrueFalseAnswer::ANSWER_VALUE>(7));
    EXPECT_TRUE(answer.IsValid());
    EXPECT_NE(answer.ToString().find("answer is )"), std::string::npos);
    EXPECT_EQ(ModelAssert::FailureCount(), failures + 1);
}

TEST(Answer, EmptyAnswersOfEveryKindAreInvalid) {
    EXPECT_FALSE(CChoiceAnswer().IsValid());
    EXPECT_FALSE(CCompletionAnswer().IsValid());
    EXPECT_FALSE(CEssayAnswer().IsValid());
    EXPECT_FALSE(CHandWritingAnswer().IsValid());
    auto essay = Text<CEssayAnswer>("x");
    EXPECT_TRUE(essay->IsValid());
    essay->ToInValid();
    EXPECT_FALSE(essay->IsValid());
}

TEST(Answer, ChangeIndexSelectedStateTogglesInOrder) {
    struct Case {
        std::vector<int32_t> list;
        int32_t position;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {{0, 2}, 1, {0, 1, 2}}, {{0, 2}, 2, {0}}, {{0, 2}, 5, {0, 2, 5}},
        {{}, 3, {3}},           {{0, 2}, 0, {2}}, {{1, 2}, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> list = c.list;
        CChoiceAnswer::changeIndexSelectedState(list, c.position);
        EXPECT_EQ(list, c.expected) << "toggling " << c.position;
    }
}

TEST(Answer, SetChoiceIndexKeepsAtMostEight) {
    CChoiceAnswer answer;
    answer.SetChoiceIndex({1});
    answer.SetChoiceIndex({0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(answer.GetChoiceIndex(), std::vector<int32_t>{1});
    answer.SetChoiceIndex({0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(answer.GetChoiceIndex().size(), 8u);
    EXPECT_EQ(answer.Clone()->ToChoiceAnswer()->GetChoiceIndex(), answer.GetChoiceIndex());
}

TEST(Answer, CompletionJoinAndSplit) {
    struct JoinCase {
        std::vector<std::string> items;
        std::string joined;
    };
    const JoinCase joins[] = {
        {{"x", "", "yz"}, "x" + kSep + kEmpty + kSep + "yz"},
        {{"", ""}, ""},
        {{"a", ""}, "a" + kSep + kEmpty},
        {{}, ""},
        {{"only"}, "only"},
    };
    for (const JoinCase& c : joins) {
        EXPECT_EQ(CCompletionAnswer::AnswerItemToAnswerString(c.items), c.joined);
    }

    struct SplitCase {
        std::string text;
        int32_t count;
        std::vector<std::string> items;
    };
    const SplitCase splits[] = {
        {"", 3, {"", "", ""}},
        {"", -1, {}},
        {"a" + kSep + kEmpty + "zz", 7, {"a", ""}},  // text after the marker is dropped
        {"x" + kSep + kEmpty + kSep + "yz", 0, {"x", "", "yz"}},
        {"a" + kSep + kSep + "b", 0, {"a", "", "b"}},  // a piece with no bytes: an empty blank
        {"a" + kSep, 0, {"a", ""}},
    };
    for (const SplitCase& c : splits) {
        EXPECT_EQ(CCompletionAnswer::AnswerStringToAnswerItem(c.text, c.count), c.items);
    }
}

TEST(Answer, ToAnswerStringPerKind) {
    EXPECT_EQ(Text<CCompletionAnswer>("red" + kSep + kEmpty)->ToAnswerString(), "1. red2. ____ ");
    EXPECT_EQ(Text<CCompletionAnswer>("")->ToAnswerString(), "");
    EXPECT_EQ(Text<CCompletionAnswer>(std::string(5000, 'w'))->ToAnswerString(),
              "1. " + std::string(5000, 'w'));  // long blanks are not cut
    EXPECT_EQ(Text<CEssayAnswer>("Ein Aufsatz")->ToAnswerString(), "Ein Aufsatz");
    EXPECT_EQ(Choice({1, 3})->ToAnswerString(), "BD");

    const uint64_t failures = ModelAssert::FailureCount();
    EXPECT_EQ(TrueFalse(CTrueFalseAnswer::AV_WRONG)->ToAnswerString(), "");
    EXPECT_EQ(Text<CHandWritingAnswer>("/tmp/x.png")->ToAnswerString(), "");
    EXPECT_EQ(ModelAssert::FailureCount(), failures + 2);
}

TEST(Answer, WrongKindCastGivesNullAndIsReported) {
    CEssayAnswer essay;
    const uint64_t failures = ModelAssert::FailureCount();
    EXPECT_EQ(essay.ToChoiceAnswer(), nullptr);
    EXPECT_EQ(static_cast<const AAnswer&>(essay).ToHandWritingAnswer(), nullptr);
    EXPECT_EQ(ModelAssert::FailureCount(), failures + 2);
    EXPECT_EQ(essay.ToEssayAnswer(), &essay);
}

class AnswerEqual : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "answer_equal_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder_);
        Write("a.png", "same bytes");
        Write("b.png", "same bytes");
        Write("c.png", "other byte");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string folder_;
};

TEST_F(AnswerEqual, Matrix) {
    struct Case {
        const char* name;
        std::unique_ptr<AAnswer> left;
        std::unique_ptr<AAnswer> right;
        bool equal;
    };
    Case cases[] = {
        {"same choices", Choice({0, 2}), Choice({0, 2}), true},
        {"other choices", Choice({0, 2}), Choice({0, 1}), false},
        {"longer choice list", Choice({0, 2}), Choice({0, 2, 3}), false},
        {"choice against true/false", Choice({0}), TrueFalse(CTrueFalseAnswer::AV_CORRECT), false},
        {"same true/false", TrueFalse(CTrueFalseAnswer::AV_WRONG),
         TrueFalse(CTrueFalseAnswer::AV_WRONG), true},
        {"other true/false", TrueFalse(CTrueFalseAnswer::AV_WRONG),
         TrueFalse(CTrueFalseAnswer::AV_CORRECT), false},
        {"same completion", Text<CCompletionAnswer>("x"), Text<CCompletionAnswer>("x"), true},
        {"completion against essay, same text", Text<CCompletionAnswer>("x"),
         Text<CEssayAnswer>("x"), false},
        {"other essay", Text<CEssayAnswer>("x"), Text<CEssayAnswer>("y"), false},
        {"essay bytes past a zero", Text<CEssayAnswer>(std::string("x\0a", 3)),
         Text<CEssayAnswer>(std::string("x\0b", 3)), false},
        {"same handwriting path", Text<CHandWritingAnswer>(Path("a.png")),
         Text<CHandWritingAnswer>(Path("a.png")), true},
        {"handwriting files with equal contents", Text<CHandWritingAnswer>(Path("a.png")),
         Text<CHandWritingAnswer>(Path("b.png")), true},
        {"handwriting files with other contents", Text<CHandWritingAnswer>(Path("a.png")),
         Text<CHandWritingAnswer>(Path("c.png")), false},
        {"handwriting, one side empty", Text<CHandWritingAnswer>(Path("a.png")),
         Text<CHandWritingAnswer>(""), false},
        {"handwriting, both empty", Text<CHandWritingAnswer>(""), Text<CHandWritingAnswer>(""),
         true},
        {"handwriting, both files missing", Text<CHandWritingAnswer>(Path("x.png")),
         Text<CHandWritingAnswer>(Path("y.png")), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left->Equal(c.right.get()), c.equal) << c.name;
        EXPECT_EQ(c.right->Equal(c.left.get()), c.equal) << c.name << " (reversed)";
    }
    EXPECT_FALSE(Choice({0})->Equal(nullptr));
}
