#include "tests/AnswerSheet/SurveyViewFixture.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace surveytest {

namespace {

const _GUID kSurveyId{{0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D,
                       0x5E, 0x5F, 0x60}};

constexpr int kRaiseStart = 2, kRaiseStop = 3;

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    if (at + 2 > out.size()) return;
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutText(std::vector<uint8_t>& out, size_t at, const std::u16string& text, size_t units) {
    for (size_t i = 0; i < text.size() && i + 1 < units; ++i) Put16(out, at + 2 * i, text[i]);
}

}  // namespace

std::vector<uint8_t> RecordOf(const Survey& survey) {
    std::vector<uint8_t> whole(SurveyParams::kSize, 0);
    Put16(whole, 0, survey.type);
    Put16(whole, 2, 10);
    PutText(whole, 4, survey.question, 1025);
    const int count = survey.count < 0 ? static_cast<int>(survey.choices.size()) : survey.count;
    Put16(whole, 2054, static_cast<uint16_t>(count));
    for (size_t b = 0; b < 4; ++b) whole[2056 + b] = static_cast<uint8_t>(survey.answer >> (8 * b));
    for (size_t slot = 0; slot < survey.choices.size() && slot < 8; ++slot)
        PutText(whole, 2060 + slot * 1026, survey.choices[slot], 513);
    whole.resize(survey.size);
    if (survey.size == SurveyParams::kSize)
        whole.insert(whole.end(), survey.picture.begin(), survey.picture.end());
    return whole;
}

std::vector<uint8_t> PicturePng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(120, 180, 235));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(QPoint(width / 3, height / 2), height / 4, height / 4);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> AnswerRecord(int32_t answer) {
    std::vector<uint8_t> record{2, 0, 0, 0};
    record.insert(record.end(), kSurveyId.bytes.begin(), kSurveyId.bytes.end());
    for (int b = 0; b < 4; ++b) record.push_back(static_cast<uint8_t>(answer >> (8 * b)));
    return record;
}

void SurveyViewTest::SetUp() {
    UITestCase::SetUp();
    view = fnd::make<SurveyStudentView>();
    view->init();
    view->setFrame(window()->bounds());
    window()->addSubview(view.get());
    runUntilIdle();
}

void SurveyViewTest::TearDown() {
    g_pSurveyMainWork = nullptr;
    view->removeFromSuperview();
    view = nullptr;
    work.reset();
    UITestCase::TearDown();
}

SurveyMainWork& SurveyViewTest::StartWork(uint32_t timeLimitSeconds, Kind kind) {
    work = std::make_unique<SurveyMainWork>(&sender);
    work->StartSurvey(kSurveyId, timeLimitSeconds, kind == Kind::kVote);
    g_pSurveyMainWork = work.get();
    return *work;
}

void SurveyViewTest::RaiseStart(const Survey& survey) {
    const std::vector<uint8_t> record = RecordOf(survey);
    work->NotifyEvent(kRaiseStart, static_cast<int>(record.size()), record.data());
    runUntilIdle();
    window()->layoutIfNeeded();
}

void SurveyViewTest::RaiseStop() {
    work->NotifyEvent(kRaiseStop, 0, nullptr);
    runUntilIdle();
}

void SurveyViewTest::Show(const Survey& survey, uint32_t timeLimitSeconds, Kind kind) {
    StartWork(timeLimitSeconds, kind);
    RaiseStart(survey);
}

std::vector<bool> SurveyViewTest::Selected() const {
    std::vector<bool> out;
    for (const auto& item : view->choiceItems()) out.push_back(item->selected());
    return out;
}

std::vector<bool> SurveyViewTest::Marked() const {
    std::vector<bool> out;
    for (const auto& item : view->choiceItems()) out.push_back(item->correctViewShown());
    return out;
}

void SurveyViewTest::Submit() {
    tap(view->submitButton());
    ASSERT_NE(currentAlertView(), nullptr) << "no confirmation after the submit button";
    tapAlertButton("Submit");
}

}  // namespace surveytest
