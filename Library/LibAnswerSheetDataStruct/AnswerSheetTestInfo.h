// CAnswerSheetTestInfo: what a result file says about a finished test, one line per student;
// CAnswerSheetTestResult bundles it with the sheet and the graded answers for the result
// screens. Filled once by the result reader, then read on the main thread; no locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"

class CAnswerSheetTestInfo {
public:
    struct CStudentTestInfo {
        std::string m_strStudentName;
        tagCLIENTID m_clientID;
        uint32_t m_dwStudentCostTime = 0;  // milliseconds the student took
    };

    void SetTestFilePath(const std::string& path) { m_strTestFilePath = path; }
    void SetAnswerSheetName(const std::string& name) { m_strAnswerSheetName = name; }
    void SetClassModel(const std::string& classModel) { m_strClassModel = classModel; }
    void SetTestTime(const std::string& testTime) { m_strTestTime = testTime; }
    void SetQuestionCount(int32_t count) { m_iQuestionCount = count; }
    void SetCostTime(uint32_t costTime) { m_dwCostTime = costTime; }
    void SetStudentInfo(const std::vector<CStudentTestInfo>& infos) { m_studentInfos = infos; }
    const std::vector<CStudentTestInfo>& GetStudentInfo() const { return m_studentInfos; }

    // Read directly by the result views.
    std::string m_strTestFilePath;  // the result file this was read from
    std::string m_strAnswerSheetName;
    std::string m_strClassModel;
    std::string m_strTestTime;
    uint32_t m_dwCostTime = 0;
    int32_t m_iQuestionCount = 0;

private:
    std::vector<CStudentTestInfo> m_studentInfos;
};

class CAnswerSheetTestResult {
public:
    CAnswerSheetTestInfo getTestInfo() const { return mTestInfo; }
    void setTestInfo(const CAnswerSheetTestInfo& info) { mTestInfo = info; }
    // A copy that shares the question objects.
    CAnswerSheet getAnswerSheet() const { return mAnswerSheet; }
    void setAnswerSheet(const CAnswerSheet& sheet) { mAnswerSheet = sheet; }
    // Copies of the list; the graded answers themselves are shared.
    std::vector<StudentAnswerPtr> getStudentAnswers() const { return mStudentAnswers; }
    void setStudentAnswers(const std::vector<StudentAnswerPtr>& answers) {
        mStudentAnswers = answers;
    }

private:
    CAnswerSheetTestInfo mTestInfo;
    CAnswerSheet mAnswerSheet;
    std::vector<StudentAnswerPtr> mStudentAnswers;
};
