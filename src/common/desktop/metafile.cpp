// A small renderer for Windows metafiles (WMF) and enhanced metafiles (EMF): enough of the
// drawing records for simple vector backgrounds. Records it does not know are skipped.
#include "common/desktop/picturefile.h"

#include <QPainter>
#include <QPolygon>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include <optional>
#include <variant>
#include <vector>

namespace tavrin {

namespace {

// Reads little-endian values from a byte range; a read past the end gives 0 and marks failure.
class Reader {
public:
    // begin and end bound the reads to one header or record. m_ok stays false after any failed
    // read, so a caller can make several reads and then check ok() once.
    Reader(const QByteArray &data, qsizetype begin, qsizetype end) : m_data(data), m_at(begin), m_end(end) {}
    quint16 u16() { return take<quint16>(); }
    qint16 i16() { return take<qint16>(); }
    quint32 u32() { return take<quint32>(); }
    qint32 i32() { return take<qint32>(); }
    bool ok() const { return m_ok; }

private:
    template <typename T> T take()
    {
        if (m_at + qsizetype(sizeof(T)) > m_end) {
            m_ok = false;
            return 0;
        }
        const T value = qFromLittleEndian<T>(m_data.constData() + m_at);
        m_at += sizeof(T);
        return value;
    }
    const QByteArray &m_data;
    qsizetype m_at;
    qsizetype m_end;
    bool m_ok = true;
};

QColor fromColorRef(quint32 ref)
{
    // The lowest byte is red, then green, then blue; the top byte is ignored, so 0x00FF0000 gives
    // blue.
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

QPen makePen(quint32 style, int width, quint32 ref)
{
    // Only the low four bits of the style are looked at; every style except this one gives a solid
    // pen in the colour.
    if ((style & 0x0F) == 5) // PS_NULL
        return Qt::NoPen;
    QPen pen(fromColorRef(ref));
    // A width of 0 or less still draws one pixel wide.
    pen.setWidth(qMax(1, width));
    return pen;
}

QBrush makeBrush(quint32 style, quint32 ref)
{
    // Every other brush style, hatched ones included, gives a solid brush.
    if (style == 1) // BS_NULL
        return Qt::NoBrush;
    return QBrush(fromColorRef(ref));
}

using GdiObject = std::variant<std::monostate, QPen, QBrush>;

// Drawing state shared by both formats: object table, selected pen and brush, mapping, pen position.
class Canvas {
public:
    // The pen and brush set here are used until a record selects another object.
    Canvas(QImage &image, QPoint deviceOrigin) : m_painter(&image), m_deviceOrigin(deviceOrigin)
    {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setPen(QPen(Qt::black));
        m_painter.setBrush(Qt::white);
    }

    void setObjectTableSize(std::size_t size) { m_objects.resize(size); }
    // WMF: an object takes the lowest free index.
    void addObject(GdiObject object)
    {
        // A slot holding monostate is free, whether it was never filled or was emptied by
        // deleteObject; when none is free the table grows by one.
        for (auto &slot : m_objects)
            if (std::holds_alternative<std::monostate>(slot)) {
                slot = std::move(object);
                return;
            }
        m_objects.push_back(std::move(object));
    }
    // EMF: the record names the index, which must lie inside the table the header sized; a damaged
    // index (up to 2^32) must not make the table grow to gigabytes.
    void putObject(std::size_t index, GdiObject object)
    {
        if (index < m_objects.size())
            m_objects[index] = std::move(object);
    }
    void deleteObject(std::size_t index)
    {
        if (index < m_objects.size())
            m_objects[index] = std::monostate{};
    }
    void selectObject(std::size_t index)
    {
        // An index outside the table is ignored, and an empty slot selects nothing, so the current
        // pen and brush stay.
        if (index >= m_objects.size())
            return;
        select(m_objects[index]);
    }
    void select(const GdiObject &object)
    {
        // A pen replaces only the pen and a brush only the brush, so one of each stays selected.
        if (const auto *pen = std::get_if<QPen>(&object))
            m_painter.setPen(*pen);
        else if (const auto *brush = std::get_if<QBrush>(&object))
            m_painter.setBrush(*brush);
    }

    void setWindowOrigin(QPoint p) { m_windowOrigin = p; }
    void setWindowExtent(QSize s) { m_windowExtent = s; }
    void setViewportOrigin(QPoint p) { m_viewportOrigin = p; }
    void setViewportExtent(QSize s) { m_viewportExtent = s; }

    // Logical to device coordinates. Computed in double, since a damaged file may give any 32-bit
    // coordinates, origins and extents; held to a range far outside any picture, where nothing is
    // drawn anyway, so that no integer overflows.
    QPoint map(double x, double y) const
    {
        double sx = 1.0, sy = 1.0;
        // Scaling applies only once both extents are set and the window extent has no zero side;
        // otherwise one logical unit is one pixel. Example: window origin (100,100), window extent
        // (200,100), viewport extent (400,400) and zero viewport and device origins map (150,150)
        // to (100,200).
        if (m_windowExtent && m_viewportExtent && m_windowExtent->width() && m_windowExtent->height()) {
            sx = double(m_viewportExtent->width()) / m_windowExtent->width();
            sy = double(m_viewportExtent->height()) / m_windowExtent->height();
        }
        return QPoint(toDevice((x - m_windowOrigin.x()) * sx, double(m_viewportOrigin.x()) - m_deviceOrigin.x()),
                      toDevice((y - m_windowOrigin.y()) * sy, double(m_viewportOrigin.y()) - m_deviceOrigin.y()));
    }
    QRect mapRect(double left, double top, double right, double bottom) const
    {
        // A QRect built from two points includes both of them, so one pixel comes off the right
        // and bottom. normalized() runs first, so flipped extents still give a positive rectangle.
        return QRect(map(left, top), map(right, bottom)).normalized().adjusted(0, 0, -1, -1);
    }

    void moveTo(int x, int y) { m_position = map(x, y); }
    void lineTo(int x, int y)
    {
        const QPoint to = map(x, y);
        m_painter.drawLine(m_position, to);
        m_position = to;
    }
    void rectangle(double l, double t, double r, double b) { m_painter.drawRect(mapRect(l, t, r, b)); }
    void ellipse(double l, double t, double r, double b) { m_painter.drawEllipse(mapRect(l, t, r, b)); }
    void roundRect(double l, double t, double r, double b, int w, int h)
    {
        const QRect rect = mapRect(l, t, r, b);
        // The corner size is mapped as the difference of two mapped points, so only the scale
        // applies and not the origins; it is halved to the radii drawRoundedRect takes.
        const QPoint corner = map(w, h) - map(0, 0);
        m_painter.drawRoundedRect(rect, qAbs(corner.x()) / 2.0, qAbs(corner.y()) / 2.0);
    }
    void polygon(const QPolygon &points) { m_painter.drawPolygon(points); }
    void polyline(const QPolygon &points) { m_painter.drawPolyline(points); }

private:
    // The scaled offset cut toward zero, plus the origins' offset.
    static int toDevice(double scaled, double offset)
    {
        // Clamping before and after the offset is added keeps the result within plus or minus
        // 2^24, so the conversion to int cannot overflow whatever the inputs.
        constexpr double kFar = double(1 << 24);
        return int(std::clamp(std::trunc(std::clamp(scaled, -kFar, kFar)) + offset, -kFar, kFar));
    }

    QPainter m_painter;
    QPoint m_deviceOrigin;
    std::vector<GdiObject> m_objects;
    QPoint m_windowOrigin, m_viewportOrigin, m_position;
    std::optional<QSize> m_windowExtent, m_viewportExtent;
};

GdiObject emfStockObject(quint32 index)
{
    // Stock indices 0 to 4 and 5 give brushes and 6 to 8 give pens; any other index gives
    // monostate, which select ignores.
    switch (index) {
    case 0:
        return QBrush(Qt::white);
    case 1:
        return QBrush(QColor(192, 192, 192));
    case 2:
        return QBrush(QColor(128, 128, 128));
    case 3:
        return QBrush(QColor(64, 64, 64));
    case 4:
        return QBrush(Qt::black);
    case 5:
        return QBrush(Qt::NoBrush);
    case 6:
        return QPen(Qt::white);
    case 7:
        return QPen(Qt::black);
    case 8:
        return QPen(Qt::NoPen);
    default:
        return std::monostate{};
    }
}

// Calls visit(function, parameters) for each WMF record from `at` up to the end record.
template <typename Visit> void forEachWmfRecord(const QByteArray &data, qsizetype at, Visit visit)
{
    // Each record starts with its size in 16-bit words, header included, then the function. A size
    // below 3 cannot hold the 6-byte header, and a size past the data or a function of 0 ends the
    // walk. Example: a size of 5 gives a 10-byte record with 4 bytes of parameters.
    for (qsizetype r = at; r + 6 <= data.size();) {
        Reader rec(data, r, data.size());
        const quint32 words = rec.u32();
        const quint16 function = rec.u16();
        if (words < 3 || qsizetype(words) * 2 > data.size() - r || function == 0)
            break;
        // The parameter reader ends where the record ends, so missing parameters read as 0 with
        // ok() false instead of reaching into the next record.
        Reader parameters(data, r + 6, r + qsizetype(words) * 2);
        visit(function, parameters);
        r += qsizetype(words) * 2;
    }
}

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr int kScreenDpi = 96;

} // namespace

QImage renderWindowsMetafile(const QByteArray &data, int maxSide)
{
    qsizetype at = 0;
    std::optional<QRect> placeableBox;
    int unitsPerInch = kScreenDpi;
    // When the data start with kPlaceableKey, a 22-byte placeable header comes first: four signed
    // 16-bit box values from offset 6, then the units per inch.
    if (data.size() >= 22 && qFromLittleEndian<quint32>(data.constData()) == kPlaceableKey) {
        Reader header(data, 6, 22);
        const int left = header.i16(), top = header.i16(), right = header.i16(), bottom = header.i16();
        unitsPerInch = header.u16();
        // The box's right and bottom are taken as exclusive, hence the -1 for QRect's inclusive
        // corners.
        placeableBox = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        at = 22;
    }
    Reader header(data, at, data.size());
    const quint16 type = header.u16();
    const quint16 headerWords = header.u16();
    header.u16(); // version
    header.u32(); // size in words
    const quint16 objectCount = header.u16();
    // The standard header is 18 bytes long; only types 1 and 2 with a header size of 9 words are
    // accepted.
    if (!header.ok() || (type != 1 && type != 2) || headerWords != 9)
        return {};
    at += 18;

    // First pass: the window origin and extent give the picture's own frame when no placeable
    // header does.
    QPoint windowOrigin;
    QSize windowExtent;
    // Each of these records gives y before x, hence the reads into y first. A later record
    // overwrites an earlier one, so the last origin and extent win.
    forEachWmfRecord(data, at, [&](quint16 function, Reader &p) {
        if (function == 0x020B) {
            const int y = p.i16();
            windowOrigin = QPoint(p.i16(), y);
        }
        if (function == 0x020C) {
            const int y = p.i16();
            windowExtent = QSize(p.i16(), y);
        }
    });

    QSize size;
    QRect frame; // logical coordinates covered by the image
    if (placeableBox) {
        // A resolution of zero would divide by zero just below.
        if (unitsPerInch == 0)
            return {};
        frame = *placeableBox;
        // The box is scaled to 96 per inch: a box 2880 units wide at 1440 units per inch gives 192
        // pixels.
        size = QSize(frame.width() * kScreenDpi / unitsPerInch, frame.height() * kScreenDpi / unitsPerInch);
    } else if (windowExtent.isValid()) {
        frame = QRect(windowOrigin, windowExtent);
        size = windowExtent;
    }
    // Without a placeable header or a valid window extent the size stays empty and no image
    // results; the same happens when a side is larger than maxSide.
    if (size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return {};

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Canvas canvas(image, QPoint(0, 0));
    // objectCount only sizes the table to start with; addObject appends past it when every slot is
    // taken.
    canvas.setObjectTableSize(objectCount);
    // Map the frame onto the image; the records' own window settings refine the window part.
    canvas.setWindowOrigin(frame.topLeft());
    canvas.setWindowExtent(frame.size());
    // The viewport extent equals the image size, so the whole frame fills the image.
    canvas.setViewportExtent(size);

    forEachWmfRecord(data, at, [&](quint16 function, Reader &p) {
        switch (function) {
        case 0x020B: {
            const int y = p.i16();
            // With a placeable header the box fixes the frame, and origin records are read but not
            // applied.
            if (!placeableBox)
                canvas.setWindowOrigin(QPoint(p.i16(), y));
            break;
        }
        case 0x02FA: {
            const quint16 style = p.u16();
            const int w = p.i16();
            p.i16();
            const quint32 ref = p.u32();
            // The width is scaled by image width over frame width in integers: 20 units on a
            // 1440-wide frame drawn 96 pixels wide gives 1. qMax keeps a zero-wide frame from
            // dividing by zero.
            canvas.addObject(makePen(style, w * size.width() / qMax(1, frame.width()), ref));
            break;
        }
        case 0x02FC: {
            const quint16 style = p.u16();
            // Only style and colour are read; the rest of the record is not used.
            const quint32 ref = p.u32();
            canvas.addObject(makeBrush(style, ref));
            break;
        }
        case 0x012D:
            canvas.selectObject(p.u16());
            break;
        case 0x01F0:
            canvas.deleteObject(p.u16());
            break;
        case 0x0214: {
            const int y = p.i16();
            canvas.moveTo(p.i16(), y);
            break;
        }
        case 0x0213: {
            const int y = p.i16();
            canvas.lineTo(p.i16(), y);
            break;
        }
        case 0x041B:
        case 0x0418: {
            // The parameters stand in reverse order, bottom first and left last.
            const int b = p.i16(), rr = p.i16(), t = p.i16(), l = p.i16();
            if (function == 0x041B)
                canvas.rectangle(l, t, rr, b);
            else
                canvas.ellipse(l, t, rr, b);
            break;
        }
        case 0x061C: {
            // The corner height and width come before the rectangle, also in reverse order.
            const int h = p.i16(), w = p.i16(), b = p.i16(), rr = p.i16(), t = p.i16(), l = p.i16();
            canvas.roundRect(l, t, rr, b, w, h);
            break;
        }
        case 0x0324:
        case 0x0325: {
            const int count = p.i16();
            QPolygon points;
            // A count larger than the record stops the loop at the first failed read, and then
            // nothing is drawn.
            for (int i = 0; i < count && p.ok(); ++i) {
                const int x = p.i16(), y = p.i16();
                points << canvas.map(x, y);
            }
            if (p.ok()) {
                if (function == 0x0324)
                    canvas.polygon(points);
                else
                    canvas.polyline(points);
            }
            break;
        }
        default:
            break; // records this renderer does not draw
        }
    });
    return image;
}

QImage renderEnhancedMetafile(const QByteArray &data, int maxSide)
{
    Reader header(data, 0, data.size());
    const quint32 type = header.u32();
    header.u32(); // header size
    const int left = header.i32(), top = header.i32(), right = header.i32(), bottom = header.i32();
    // The type must be 1 and the signature is checked at offset 40; left, top, right and bottom
    // were read from offset 8.
    if (!header.ok() || type != 1 || data.size() < 44 || data.mid(40, 4) != " EMF")
        return {};
    // The bounds are inclusive; any 32-bit values may stand there.
    const qint64 width = qint64(right) - left + 1, height = qint64(bottom) - top + 1;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return {};
    const QSize size{int(width), int(height)};

    // nHandles of the header: the size of the object table, index 0 included.
    const quint16 handles = data.size() >= 58 ? qFromLittleEndian<quint16>(data.constData() + 56) : 0;

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With the default window and viewport, the device origin at the bounds' top-left makes the
    // point (left, top) land on pixel (0, 0).
    Canvas canvas(image, QPoint(left, top));
    // Data too short for the handle count give an empty table, and then every putObject and
    // selectObject with a table index is ignored.
    canvas.setObjectTableSize(handles);

    for (qsizetype r = 0; r + 8 <= data.size();) {
        Reader rec(data, r, data.size());
        const quint32 kind = rec.u32();
        const quint32 length = rec.u32();
        // A record length must be a multiple of 4, at least its 8-byte header and inside the data;
        // otherwise, or at kind 14, the walk ends.
        if (length < 8 || length % 4 || qsizetype(length) > data.size() - r || kind == 14 /* EOF */)
            break;
        Reader p(data, r + 8, r + length);
        switch (kind) {
        case 9: {
            const int x = p.i32();
            canvas.setWindowExtent(QSize(x, p.i32()));
            break;
        }
        case 10: {
            const int x = p.i32();
            canvas.setWindowOrigin(QPoint(x, p.i32()));
            break;
        }
        case 11: {
            const int x = p.i32();
            canvas.setViewportExtent(QSize(x, p.i32()));
            break;
        }
        case 12: {
            const int x = p.i32();
            canvas.setViewportOrigin(QPoint(x, p.i32()));
            break;
        }
        case 27: {
            const int x = p.i32();
            canvas.moveTo(x, p.i32());
            break;
        }
        case 54: {
            const int x = p.i32();
            canvas.lineTo(x, p.i32());
            break;
        }
        case 42:
        case 43: {
            const int l = p.i32(), t = p.i32(), rr = p.i32(), b = p.i32();
            // Adding 1 to right and bottom makes up for the pixel mapRect takes off, so at scale 1
            // the drawn shape includes the record's right and bottom edges.
            if (kind == 43)
                canvas.rectangle(l, t, rr + 1.0, b + 1.0);
            else
                canvas.ellipse(l, t, rr + 1.0, b + 1.0);
            break;
        }
        case 44: {
            const int l = p.i32(), t = p.i32(), rr = p.i32(), b = p.i32(), w = p.i32(), h = p.i32();
            canvas.roundRect(l, t, rr + 1.0, b + 1.0, w, h);
            break;
        }
        case 3:
        case 4:
        case 86:
        case 87: {
            // Four 32-bit bounds come before the count. Kinds 86 and 87 store points as 16-bit
            // pairs, 3 and 4 as 32-bit pairs.
            for (int i = 0; i < 4; ++i)
                p.i32(); // bounds
            const quint32 count = p.u32();
            const bool shortPoints = (kind == 86 || kind == 87);
            QPolygon points;
            for (quint32 i = 0; i < count && p.ok(); ++i) {
                const int x = shortPoints ? p.i16() : p.i32();
                const int y = shortPoints ? p.i16() : p.i32();
                points << canvas.map(x, y);
            }
            if (p.ok()) {
                if (kind == 3 || kind == 86)
                    canvas.polygon(points);
                else
                    canvas.polyline(points);
            }
            break;
        }
        case 38: {
            const quint32 index = p.u32();
            const quint32 style = p.u32();
            const int w = p.i32();
            p.i32();
            // The pen width is used in logical units as read, unlike the WMF pen, and the value
            // skipped before the colour is not used.
            canvas.putObject(index, makePen(style, w, p.u32()));
            break;
        }
        case 39: {
            const quint32 index = p.u32();
            const quint32 style = p.u32();
            canvas.putObject(index, makeBrush(style, p.u32()));
            break;
        }
        case 37: {
            const quint32 index = p.u32();
            // A set top bit selects a stock object instead of a table slot: 0x80000005 selects the
            // empty brush.
            if (index & 0x80000000u)
                canvas.select(emfStockObject(index & 0x7FFFFFFFu));
            else
                canvas.selectObject(index);
            break;
        }
        case 40:
            canvas.deleteObject(p.u32());
            break;
        default:
            break; // records this renderer does not draw
        }
        // length was checked against the data and is at least 8, so r always moves forward and
        // stays inside the data.
        r += length;
    }
    return image;
}

} // namespace tavrin
