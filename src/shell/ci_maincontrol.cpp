/*
 * Creates the shared application context on first use and keeps its settings. Option setters fill
 * a field of userOpts and then write that option. The language is read back on each request, while
 * the theme is answered from a cached copy; picture path and image type stay in memory only. A
 * language change also installs or removes the two member translators at once.
 */
#include "ci_maincontrol.h"

#include "standardinfodb.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {
QAtomicPointer<CI_MainControl> theContext;
QMutex creationLock;
} // namespace

CI_MainControl* CI_MainControl::instance()
{
    // The usual path takes no lock. The acquire pairs with the storeRelease below, so a thread
    // that sees the pointer also sees the finished object.
    if (CI_MainControl* context = theContext.loadAcquire())
        return context;
    QMutexLocker locker(&creationLock);
    // Another thread may have made it while we waited for the lock.
    if (CI_MainControl* context = theContext.loadAcquire())
        return context;
    auto* context = new CI_MainControl(nullptr);
    theContext.storeRelease(context);
    return context;
}

CI_MainControl::CI_MainControl(QObject* parent)
    : QObject(parent)
{
    qDebug("MainController Init.");
    standardInfoDB = new StandardInfoDB(this);
    // The read must come first, since it fills the field copied on the next line.
    userOpts.readOption(ThemeID);
    themeID = userOpts.themeID;
}

CI_MainControl::~CI_MainControl() = default;

int CI_MainControl::getLanguageID()
{
    userOpts.readOption(LanguageID);
    return userOpts.languageID;
}

void CI_MainControl::setLanguageID(int id)
{
    userOpts.languageID = id;
    userOpts.writeOption(LanguageID);
    if (id == 1) {
        qDebug("removeTranslator.");
        removeTranslators();
    } else if (id == 0) {
        qDebug("installTranslator.");
        installTranslators();
    } else {
        // qFatal ends the program, so callers must pass 0 or 1.
        qFatal("Unknow LanguageID.");
    }
}

void CI_MainControl::installTranslators()
{
    installChinese(translator, qtTranslator);
}

void CI_MainControl::installChinese(QTranslator& ours, QTranslator& framework)
{
    // A catalogue that does not load leaves its translator empty; installing
    // it anyway is harmless.
    ours.load(QStringLiteral(":/EN_CN.qm"));
    framework.load(QStringLiteral(":/qt_zh_CN.qm"));
    // Qt asks the translator installed last first, so the framework's catalogue is searched before
    // ours. Both objects must stay alive while installed.
    QCoreApplication::installTranslator(&ours);
    QCoreApplication::installTranslator(&framework);
}

void CI_MainControl::removeTranslators()
{
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&qtTranslator);
}

int CI_MainControl::getThemeID()
{
    return themeID;
}

void CI_MainControl::setThemeID(int id)
{
    themeID = id;
    userOpts.themeID = id;
    userOpts.writeOption(ThemeID);
}

QString CI_MainControl::getPicPath()
{
    return picPath;
}

void CI_MainControl::setPicPath(const QString& path)
{
    picPath = path;
}

int CI_MainControl::getImageType()
{
    return imageType;
}

void CI_MainControl::setImageType(int type)
{
    imageType = type;
}
