#pragma once
// The program's Chinese catalogue, installed for as long as the guard lives
// when the test asks for Chinese, so that every tr() made meanwhile reads as a
// Chinese user sees it; English otherwise.

#include <QCoreApplication>
#include <QTranslator>

class ChineseTexts
{
public:
    explicit ChineseTexts(bool chinese)
    {
        if (!chinese)
            return;
        // The catalogue is built into the program: without it nothing here means anything.
        if (!m_translator.load(QStringLiteral(":/EN_CN.qm")))
            qFatal("the Chinese catalogue :/EN_CN.qm is missing");
        QCoreApplication::installTranslator(&m_translator);
    }
    ~ChineseTexts() { QCoreApplication::removeTranslator(&m_translator); }
    ChineseTexts(const ChineseTexts&) = delete;
    ChineseTexts& operator=(const ChineseTexts&) = delete;

private:
    QTranslator m_translator;
};
