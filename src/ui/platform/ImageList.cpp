#include "platform/ImageList.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace
{
struct Picture
{
    const char* glyph;  // UTF-8 text drawn on the tile
    QRgb colour;        // tile colour
};

// Each picture is a small coloured tile with a symbol; the colour groups related commands.
constexpr Picture kPictures[kPocetObrazku] = {
    {"\xE2\x86\x92", 0x2E7D32},       // 0 translate: arrow
    {"\xE2\x9C\x95", 0xC62828},       // 1 cancel: cross
    {"A\xC2\xB7", 0x1565C0},          // 2 text to Morse
    {"\xC2\xB7" "A", 0x6A1B9A},       // 3 Morse to text
    {"\xE2\x96\xB2", 0xF9A825},       // 4 open
    {"\xE2\x96\xBC", 0x00838F},       // 5 save
    {"\xE2\x9D\x90", 0x546E7A},       // 6 copy
    {"\xE2\x96\xA4", 0x795548},       // 7 paste
    {"P", 0x455A64},                  // 8 print
    {"\xE2\x99\xAA", 0xEF6C00},       // 9 sound
    {"\xE2\x9C\x93", 0x2E7D32},       // 10 select
    {"+", 0x1565C0},                  // 11 new row
    {"\xE2\x9C\x8E", 0x6D4C41},       // 12 edit row
    {"\xE2\x88\x92", 0xC62828},       // 13 delete row
    {"\xE2\x86\x91", 0x00695C},       // 14 up
    {"\xE2\x86\x93", 0x00695C},       // 15 down
    {"i", 0x0277BD},                  // 16 about
    {"\xE2\x9A\x99", 0x5D4037},       // 17 settings
    {"\xE2\x87\x85", 0x4527A0},       // 18 swap
    {"?", 0x0277BD},                  // 19 help
    {"\xC3\x97", 0xB71C1C},           // 20 exit
    {"\xE2\x9A\xBF", 0x37474F},       // 21 cipher
    {"Ab", 0xAD1457},                 // 22 alphabet
    {"Q", 0xAD1457},                  // 23 Q-codes
    {"\xE2\x8C\x81", 0xE65100},       // 24 manual key
    {"\xE2\x8C\xAB", 0x8D6E63},       // 25 clear text
    {"@", 0x283593},                  // 26 e-mail
    {"\xE2\x9A\x84", 0x558B2F},       // 27 random text
    {"\xE2\x9C\x8D", 0x00897B},       // 28 quiz
    {"%", 0x00897B},                  // 29 statistics
    {"\xE2\x96\xA0", 0xC62828},       // 30 stop quiz
};

QPixmap Draw(const Picture& picture)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(picture.colour));
    painter.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    const QString text = QString::fromUtf8(picture.glyph);
    font.setPixelSize(text.size() > 1 ? 9 : 13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, text);
    return pixmap;
}
} // namespace

QIcon ObrazekListy(int index)
{
    static QHash<int, QIcon> cache;
    if (index < 0 || index >= kPocetObrazku) {
        return {};
    }
    auto it = cache.find(index);
    if (it == cache.end()) {
        it = cache.insert(index, QIcon(Draw(kPictures[index])));
    }
    return it.value();
}
