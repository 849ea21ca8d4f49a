#pragma once

#include "useropts.h"

#include <QObject>
#include <QString>
#include <QTranslator>

class StandardInfoDB;

// The process-wide application context: options, standards database,
// translators, theme and the picture handed over at start. Never destroyed.
class CI_MainControl : public QObject
{
    Q_OBJECT
public:
    static CI_MainControl* instance();

    explicit CI_MainControl(QObject* parent = nullptr);
    ~CI_MainControl() override;

    // Re-reads the option file on every call: 0 Chinese, 1 English.
    int getLanguageID();
    void setLanguageID(int id);
    // The theme cached at construction or by the last setThemeID.
    int getThemeID();
    // Writes the option; the caller changes the style sheet.
    void setThemeID(int id);
    QString getPicPath();
    void setPicPath(const QString& path);
    int getImageType();
    void setImageType(int type);

    // Loads both Chinese catalogues and installs them.
    void installTranslators();
    // The same for translators of the caller's own (a start that makes no context).
    static void installChinese(QTranslator& ours, QTranslator& framework);
    void removeTranslators();

    StandardInfoDB* standardInfoDB = nullptr;
    UserOpts userOpts;

private:
    QTranslator translator;
    QTranslator qtTranslator;
    int themeID = 0;
    QString picPath;
    int imageType = 0;
};
