#pragma once

#include <QObject>
#include <QString>

// Option numbers; the gaps are numbers the options file never uses.
enum UserOptType {
    LanguageID = 0,
    ThemeID = 3,
    ImportPath = 4,
    DetectSensitivity = 5,
    MWCurveType = 7
};

// The user's options in memory, moved one at a time to and from
// Ini/lvUserOption.ini beside the executable under scrambled names.
class UserOpts : public QObject
{
    Q_OBJECT
public:
    explicit UserOpts(QObject* parent = nullptr);
    ~UserOpts() override;

    void writeOption(UserOptType type);
    void readOption(UserOptType type);

    // Group and key names only; values are stored plain.
    static QString scrambleKey(const QString& text);
    static QString filePath();

    int languageID = 1;
    int themeID = 0;
    QString importPath;
    int detectSensitivity = 0;
    int mwCurveType = 0;
};
