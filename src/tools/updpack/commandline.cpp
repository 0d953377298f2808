/*
 * Implements the updpack tool. RunUpdpack parses the arguments and handles the one-shot actions:
 * listing a package, making a key, or showing a public key. Otherwise it gathers a BuildRequest
 * from three positional arguments and the options and hands it to build. build adds one section
 * per step to a PackageBuilder, writes the package, then the optional signature and version file,
 * reporting each to `out`. Errors from reading, building or writing arrive as PackError and end in
 * exit status 1; argument mistakes give 2.
 */
#include "tools/updpack/commandline.h"

#include "tools/updpack/packagebuilder.h"
#include "tools/updpack/packagereader.h"
#include "tools/updpack/signingkeys.h"
#include "updater/package/signature.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tavrin {

namespace {

// Exit statuses besides 0: RunUpdpack returns ExitUsage for argument mistakes and ExitFailed for a
// caught PackError.
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

void writeFile(const QString &path, const QByteArray &data, bool secret = false)
{
    QFile file(path);
    // A failed open, a short write or a failed flush each throw with the file's error text, so
    // callers do not go on as if the file were complete.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
        !file.flush())
        throw PackError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // For key files only, the permissions are narrowed to owner read and write after the data is
    // written.
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString kindName(quint8 kind)
{
    // The raw byte is cast to FileKind; a value outside the five named kinds falls past the switch
    // and is shown with its number.
    switch (FileKind(kind)) {
    case FileKind::Difference:
        return QStringLiteral("difference");
    case FileKind::Add:
        return QStringLiteral("add");
    case FileKind::Delete:
        return QStringLiteral("delete");
    case FileKind::Replace:
        return QStringLiteral("replace");
    case FileKind::Executable:
        return QStringLiteral("executable");
    }
    return QStringLiteral("kind %1 (skipped)").arg(kind);
}

void listPackage(const QString &path, QTextStream &out)
{
    const QByteArray file = readPackFile(path);
    const DecodedPackage package = ReadPackage(file);
    // Reports both the whole file size and the decoded content size.
    out << "Package " << path << ": " << file.size() << " bytes, content " << package.content.size()
        << " bytes\n";
    out << "All or nothing: " << (package.header.allOrNothing() ? "yes" : "no")
        << ", New_ name when busy: " << (package.header.newName() ? "yes" : "no") << "\n";
    int section = 0;
    for (const PackageEntry &entry : package.entries) {
        // Entries are taken as grouped by section: a heading with the section's versions and a
        // column line is printed whenever the section number differs from the previous entry's.
        if (entry.section != section) {
            section = entry.section;
            out << "Section " << section << ": " << DecodePackageText(entry.header.FromVersion) << " -> "
                << DecodePackageText(entry.header.ToVersion) << "\n";
            out << "  kind       payload bytes  file\n";
        }
        // The kind is left-aligned in 11 columns and the payload size right-aligned in 10; the
        // width is set back to 0 so the spacer and file name are not padded.
        out << "  " << qSetFieldWidth(11) << Qt::left << kindName(entry.record.Kind) << qSetFieldWidth(10)
            << Qt::right << entry.payloadSize << qSetFieldWidth(0) << "  "
            << DecodePackageText(entry.record.FileName) << "\n";
    }
    if (package.entries.empty())
        out << "No files.\n";
}

// Everything build needs, gathered from the command line; `steps` holds at least one step whenever
// RunUpdpack calls build, which `steps.back()` relies on.
struct BuildRequest {
    std::vector<PackageStep> steps;
    QString output;
    bool allOrNothing = false;
    bool newName = false;
    QString versionFile;
    QStringList improvements;
    QString signingKey;
};

void build(const BuildRequest &request, QTextStream &out, QTextStream &err, bool interactive)
{
    PackageBuilder builder;
    for (const PackageStep &step : request.steps) {
        // The progress line is drawn only when interactive: each update returns to the start of
        // the line and clears it before writing index, count and file.
        const PackProgress progress = [&](int index, int count, const QString &file) {
            if (interactive)
                err << "\r\x1b[K[" << index << "/" << count << "] " << file << Qt::flush;
        };
        const SectionSummary summary = builder.addSection(step, progress);
        // Clears the progress line before the summary goes to `out`, so the two do not share one
        // terminal line.
        if (interactive)
            err << "\r\x1b[K" << Qt::flush;
        out << "Section " << DecodePackageText(step.fromVersion) << " -> "
            << DecodePackageText(step.toVersion) << ": " << summary.differences << " by difference, "
            << summary.replaced << " replaced, " << summary.added << " added, " << summary.removed
            << " removed, " << summary.unchanged << " unchanged\n";
    }
    const QByteArray package = builder.build(request.allOrNothing, request.newName);
    writeFile(request.output, package);
    out << "Wrote " << request.output << ": " << package.size() << " bytes (content "
        << builder.content().size() << " bytes)\n";
    // The signature covers the package bytes exactly as written and goes to the output path with
    // ".sig" appended.
    if (!request.signingKey.isEmpty()) {
        const QByteArray signature = SignPackage(package, readPackFile(request.signingKey));
        writeFile(request.output + QStringLiteral(".sig"), signature);
        out << "Wrote " << request.output << ".sig\n";
    }
    if (!request.versionFile.isEmpty()) {
        // The version file takes the last step's target version, the version the whole package
        // leads to.
        writeFile(request.versionFile, MakeVersionFile(request.steps.back().toVersion, request.improvements));
        out << "Wrote " << request.versionFile << "\n";
    }
}

QByteArray versionLabel(const QString &text)
{
    const QByteArray label = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 31 ASCII letters pass, while 16 two-byte
    // letters (32 bytes) throw.
    if (label.size() > 31)
        throw PackError(QStringLiteral("The version label \"%1\" is longer than 31 bytes").arg(text));
    return label;
}

} // namespace

int RunUpdpack(const QStringList &arguments, QTextStream &out, QTextStream &err, bool interactive)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds an update package (Upd file) that turns OLD_FOLDER into NEW_FOLDER, or shows "
                       "what a package holds."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OLD_FOLDER"),
                                 QStringLiteral("The installed program folder."));
    parser.addPositionalArgument(QStringLiteral("NEW_FOLDER"),
                                 QStringLiteral("The program folder of the new version."));
    parser.addPositionalArgument(QStringLiteral("OUT.upd"), QStringLiteral("The package to write."));
    const QCommandLineOption from({QStringLiteral("from")}, QStringLiteral("Version label of OLD_FOLDER."),
                                  QStringLiteral("VERSION"));
    const QCommandLineOption to({QStringLiteral("to")}, QStringLiteral("Version label of NEW_FOLDER."),
                                QStringLiteral("VERSION"));
    const QCommandLineOption step({QStringLiteral("step")},
                                  QStringLiteral("A further section, from the previous folder to FOLDER, "
                                                 "labelled VERSION (repeatable, in order)."),
                                  QStringLiteral("VERSION=FOLDER"));
    const QCommandLineOption allOrNothing({QStringLiteral("all-or-nothing")},
                                          QStringLiteral("Undo the whole package when one file fails."));
    const QCommandLineOption newName({QStringLiteral("new-name")},
                                     QStringLiteral("Leave a file that cannot take its name as New_<name>."));
    const QCommandLineOption versionFile({QStringLiteral("version-file")},
                                         QStringLiteral("Also write the version file (e.g. versdesk.dat)."),
                                         QStringLiteral("PATH"));
    const QCommandLineOption improvement({QStringLiteral("improvement")},
                                         QStringLiteral("A line for the version file (repeatable)."),
                                         QStringLiteral("TEXT"));
    const QCommandLineOption improvements({QStringLiteral("improvements")},
                                          QStringLiteral("A text file whose lines go into the version file."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption sign({QStringLiteral("sign")},
                                  QStringLiteral("Sign the package with this Ed25519 private key (PEM); "
                                                 "writes OUT.upd.sig."),
                                  QStringLiteral("KEY.pem"));
    const QCommandLineOption list({QStringLiteral("list")}, QStringLiteral("Show what PACKAGE holds."),
                                  QStringLiteral("PACKAGE"));
    const QCommandLineOption generateKey(
        {QStringLiteral("genkey")},
        QStringLiteral("Write a new Ed25519 private key and show its public key."),
        QStringLiteral("KEY.pem"));
    const QCommandLineOption publicKey({QStringLiteral("public-key")},
                                       QStringLiteral("Show the public key (base64) of a private key."),
                                       QStringLiteral("KEY.pem"));
    parser.addOptions({from, to, step, allOrNothing, newName, versionFile, improvement, improvements, sign,
                       list, generateKey, publicKey});

    // QCommandLineParser takes the first entry as the program name, so one is put in front of the
    // arguments, which come without it.
    if (!parser.parse(QStringList{QStringLiteral("updpack")} + arguments)) {
        err << parser.errorText() << "\n";
        return ExitUsage;
    }
    // Help is looked up by name; the option itself comes from addHelpOption.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    try {
        // The one-shot actions are tried in this order and return at once. With --list set,
        // folders and build options are ignored, and --list wins over --genkey and --public-key.
        if (parser.isSet(list)) {
            listPackage(parser.value(list), out);
            return 0;
        }
        if (parser.isSet(generateKey)) {
            const QByteArray pem = GenerateSigningKey();
            writeFile(parser.value(generateKey), pem, true);
            // The private key file is already limited to its owner when the public half is
            // printed.
            out << "Public key (base64, for the updater's setting): " << PublicKeyOf(pem).toBase64() << "\n";
            return 0;
        }
        if (parser.isSet(publicKey)) {
            out << PublicKeyOf(readPackFile(parser.value(publicKey))).toBase64() << "\n";
            return 0;
        }
        const QStringList positional = parser.positionalArguments();
        // Any count but three positional arguments is a usage error, also when only options were
        // given.
        if (positional.size() != 3) {
            err << "Usage: updpack OLD_FOLDER NEW_FOLDER OUT.upd [options], or updpack --list PACKAGE\n";
            return ExitUsage;
        }
        BuildRequest request;
        request.output = positional[2];
        // The first step goes from OLD_FOLDER to NEW_FOLDER, labelled by --from and --to; a label
        // over 31 bytes throws and ends in status 1.
        request.steps.push_back(
            {positional[0], positional[1], versionLabel(parser.value(from)), versionLabel(parser.value(to))});
        for (const QString &value : parser.values(step)) {
            const qsizetype split = value.indexOf(QLatin1Char('='));
            // split is -1 without '=', 0 with an empty version, and the last index with an empty
            // folder; all three are refused.
            if (split <= 0 || split == value.size() - 1) {
                err << "--step wants VERSION=FOLDER, not \"" << value << "\"\n";
                return ExitUsage;
            }
            const PackageStep &previous = request.steps.back();
            // Each --step continues from the previous one: "2.7=DIR" after a step to label 2.6 in
            // folder B adds a section from B (2.6) to DIR (2.7).
            request.steps.push_back({previous.newFolder, value.mid(split + 1), previous.toVersion,
                                     versionLabel(value.left(split))});
        }
        request.allOrNothing = parser.isSet(allOrNothing);
        request.newName = parser.isSet(newName);
        request.versionFile = parser.value(versionFile);
        // Lines of the improvements file are trimmed and blank ones dropped; --improvement values
        // follow them in the order given.
        if (parser.isSet(improvements)) {
            const QString text = QString::fromUtf8(readPackFile(parser.value(improvements)));
            for (const QString &line : text.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    request.improvements.append(line.trimmed());
        }
        request.improvements.append(parser.values(improvement));
        request.signingKey = parser.value(sign);
        build(request, out, err, interactive);
        return 0;
    } catch (const PackError &error) {
        err << "updpack: " << error.text() << "\n";
        return ExitFailed;
    }
}

} // namespace tavrin
