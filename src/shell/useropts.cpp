/*
 * Moves one option at a time between a public field and an INI file beside the executable. The
 * option number picks the key name through requireKey and the field through a switch; both
 * directions scramble the group and key names the same way, which is how a stored value is found
 * again. Each call opens its own QSettings, which writes pending changes when it is destroyed at
 * the end of the call.
 */
#include "useropts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// Both texts are part of the file format: changing them orphans every stored option.
const QByteArray& scrambleKeyText()
{
    static const QByteArray text("harborlights");
    return text;
}

const QByteArray& scrambleSaltText()
{
    static const QByteArray text("juniper");
    return text;
}

// The key text of an option number, or null for a number that has none.
const char* keyOf(UserOptType type)
{
    switch (type) {
    case LanguageID: return "LanguageID";
    case ThemeID: return "ThemeID";
    case ImportPath: return "ImportPath";
    case DetectSensitivity: return "DetectSensitivity";
    case MWCurveType: return "MWCurveType";
    }
    return nullptr;
}

const char* requireKey(UserOptType type)
{
    // A number without a key, such as 1, ends the process in qFatal, so callers use the result
    // unchecked.
    const char* key = keyOf(type);
    if (!key)
        qFatal("Unknow UserOptType.");
    return key;
}
} // namespace

UserOpts::UserOpts(QObject* parent)
    : QObject(parent)
{
}

UserOpts::~UserOpts() = default;

QString UserOpts::filePath()
{
    // Needs the application object, which knows the executable's folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Ini/lvUserOption.ini");
}

QString UserOpts::scrambleKey(const QString& text)
{
    const QByteArray& key = scrambleKeyText();
    const QByteArray& salt = scrambleSaltText();
    QByteArray bytes = text.toLocal8Bit();
    // Key and salt each start over at their own length, so a text longer than either still gets a
    // byte from both.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ key[i % key.size()] ^ salt[i % salt.size()]);
    // A byte equal to its key and salt bytes combined turns to zero, and the name ends there. The
    // result need not be reversible, only the same on each call.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

void UserOpts::writeOption(UserOptType type)
{
    const char* key = requireKey(type);
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(scrambleKey(QStringLiteral("UserOption")));
    const QString name = scrambleKey(QLatin1String(key));
    // No default is needed: requireKey has already stopped any other number.
    switch (type) {
    case LanguageID: settings.setValue(name, languageID); break;
    case ThemeID: settings.setValue(name, themeID); break;
    case ImportPath: settings.setValue(name, importPath); break;
    case DetectSensitivity: settings.setValue(name, detectSensitivity); break;
    case MWCurveType: settings.setValue(name, mwCurveType); break;
    }
    settings.endGroup();
}

void UserOpts::readOption(UserOptType type)
{
    const char* key = requireKey(type);
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.beginGroup(scrambleKey(QStringLiteral("UserOption")));
    // A missing key gives an invalid value, which converts to 0 or the empty text.
    const QVariant value = settings.value(scrambleKey(QLatin1String(key)));
    // The field is overwritten even when the key is missing, so languageID then goes from its
    // initial 1 to 0.
    switch (type) {
    case LanguageID: languageID = value.toInt(); break;
    case ThemeID: themeID = value.toInt(); break;
    case ImportPath: importPath = value.toString(); break;
    case DetectSensitivity: detectSensitivity = value.toInt(); break;
    case MWCurveType: mwCurveType = value.toInt(); break;
    }
    settings.endGroup();
}
