#include "common/desktop/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tavrin {

QString startFolderOf(const QString &path)
{
    qsizetype end = path.lastIndexOf(QLatin1Char('/')) + 1; // length of the kept text
    if (end > 1 && path.at(end - 2) != QLatin1Char('/'))
        --end;
    return path.left(end);
}

QStringList splitArguments(const QString &text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    enum class Quote
    {
        None,
        Single,
        Double
    } quote = Quote::None;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (quote) {
        case Quote::Single:
            if (c == QLatin1Char('\''))
                quote = Quote::None;
            else
                word += c;
            break;
        case Quote::Double:
            if (c == QLatin1Char('"')) {
                quote = Quote::None;
            } else if (c == QLatin1Char('\\') && i + 1 < text.size() &&
                       QStringLiteral("\"\\$`").contains(text.at(i + 1))) {
                word += text.at(++i);
            } else {
                word += c;
            }
            break;
        case Quote::None:
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                if (inWord)
                    words << word;
                word.clear();
                inWord = false;
            } else {
                inWord = true;
                if (c == QLatin1Char('\''))
                    quote = Quote::Single;
                else if (c == QLatin1Char('"'))
                    quote = Quote::Double;
                else if (c == QLatin1Char('\\') && i + 1 < text.size())
                    word += text.at(++i);
                else
                    word += c;
            }
            break;
        }
    }
    if (inWord)
        words << word;
    return words;
}

namespace {

bool looksLikeUrl(const QString &path)
{
    const QUrl url(path, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !path.startsWith(QLatin1Char('/'));
}

} // namespace

LaunchPlan planLaunch(const QString &path, const QString &parameters)
{
    LaunchPlan plan;
    plan.program = path;

    QString executable;
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        executable = info.absoluteFilePath();
    else if (!path.isEmpty() && !path.contains(QLatin1Char('/')) && !info.exists())
        executable = QStandardPaths::findExecutable(path);

    if (!executable.isEmpty()) {
        plan.kind = LaunchKind::Execute;
        plan.program = executable;
        plan.arguments = splitArguments(parameters);
        plan.workingFolder = startFolderOf(path);
    }
    return plan;
}

bool launch(const LaunchPlan &plan)
{
    if (plan.kind == LaunchKind::Execute)
        return QProcess::startDetached(plan.program, plan.arguments, plan.workingFolder);
    if (plan.program.isEmpty())
        return false;
    if (looksLikeUrl(plan.program))
        return QDesktopServices::openUrl(QUrl(plan.program));
    // The default handler is started whatever the path names; a target that is not there (a
    // link whose target is gone counts as not there) is a failure of ours to report.
    const QFileInfo target(plan.program);
    if (!target.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target.absoluteFilePath()));
}

} // namespace tavrin
