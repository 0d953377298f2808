#pragma once

#include "tools/updpack/packfile.h"
#include "updater/package/updfile.h"

#include <QByteArray>
#include <vector>

namespace tavrin {

// Reads an Upd file: checks its label and package CRC and decodes its content. Throws PackError.
struct DecodedPackage {
    UpdHeader header;
    QByteArray content;
    std::vector<PackageEntry> entries;
};
DecodedPackage ReadPackage(const QByteArray &updFile);

} // namespace tavrin
