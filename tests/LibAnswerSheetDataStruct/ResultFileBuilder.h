// Test-only writer of what the teacher's side makes and this system only reads: the test
// information (29-39), the graded answers (40-42) and the quiz and result files around them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Library/LibAnswerSheetDataStruct/BufferElement.h"
#include "Library/LibAnswerSheetDataStruct/ReadElement.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

namespace astest {

struct GradedAnswer {
    int32_t index = 0;
    std::string name;
    tagCLIENTID client;
    float score = 0;
    std::vector<uint8_t> data;  // the 25's payload; none when empty
};

inline void AddTestInfo(CExpandedBufferElement& root, const std::string& testTime,
                        uint32_t costTime, const std::string& classModel,
                        const std::vector<CAnswerSheetTestInfo::CStudentTestInfo>& students) {
    using namespace ElementTag;
    CExpandedBufferElement info(kTestInfo);
    info.AddElement(CStringElement(kTestTime, testTime));
    info.AddElement(CDwordElement(kTestCostTime, costTime));
    info.AddElement(CStringElement(kClassModel, classModel));
    CExpandedBufferElement list(kStudents);
    for (const auto& s : students) {
        CExpandedBufferElement student(kStudent);
        CByteBufferElement client(kClientId);
        client.AddData(s.m_clientID.abMac);
        student.AddElement(CStringElement(kStudentName, s.m_strStudentName));
        student.AddElement(CDwordElement(kStudentCostTime, s.m_dwStudentCostTime));
        student.AddElement(client);
        list.AddElement(student);
    }
    info.AddElement(list);
    root.AddElement(info);
}

inline void AddGradedAnswers(CExpandedBufferElement& root, const std::vector<GradedAnswer>& all) {
    using namespace ElementTag;
    CExpandedBufferElement graded(kGradedAnswers);
    for (const auto& g : all) {
        CExpandedBufferElement answer(kGradedAnswer);
        CByteBufferElement client(kClientId);
        client.AddData(g.client.abMac);
        answer.AddElement(CDwordElement(kQuestionIndex, static_cast<uint32_t>(g.index)));
        answer.AddElement(CStringElement(kStudentName, g.name));
        answer.AddElement(client);
        answer.AddElement(CFloatElement(kGivenScore, g.score));
        if (!g.data.empty()) {
            CByteBufferElement data(kAnswerData);
            data.AddData(g.data);
            answer.AddElement(data);
        }
        graded.AddElement(answer);
    }
    root.AddElement(graded);
}

// Adds every child of the stream's root (a paper's 2 and 8, an answers stream's 24s...).
inline void AddChildrenOf(CExpandedBufferElement& root, std::span<const uint8_t> stream) {
    CReadElement parsed;
    if (CReadElement::Parse(stream, parsed) != ElementError::kNone) return;
    CElementCursor cursor(parsed);
    CReadElement child;
    while (cursor.Next(child)) {
        CByteBufferElement copy(child.GetTag());
        copy.AddData(child.GetPayload());
        root.AddElement(copy);
    }
}

// Adds a stream's root element as it stands.
inline void AddStream(CExpandedBufferElement& root, std::span<const uint8_t> stream) {
    CReadElement parsed;
    if (CReadElement::Parse(stream, parsed) != ElementError::kNone) return;
    CByteBufferElement copy(parsed.GetTag());
    copy.AddData(parsed.GetPayload());
    root.AddElement(copy);
}

// A file: magic, version, a zero word, then the root.
inline std::vector<uint8_t> FileBytes(uint32_t magic, uint32_t version,
                                      const CByteBufferElement& root) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : {magic, version, 0u}) {
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
    }
    const CByteBuffer tree = root.ToByteBuffer();
    bytes.insert(bytes.end(), tree.GetData(), tree.GetData() + tree.GetLength());
    return bytes;
}

}  // namespace astest
