#include "app/PrintPage.h"

#include <QPainter>

#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PrintPageTestFile {

namespace {

// A page drawn with every kind of operation, in two states (a rotated
// footer's text among them) and a second pen, as printouts draw them.
std::unique_ptr<TPrintPage> DrawnPage(TPrintPageDevice &device)
{
    auto page = std::make_unique<TPrintPage>();
    page->Size = device.PageSize();
    device.SetPage(page.get());
    QPainter painter(&device);
    painter.setPen(QPen(Qt::black, 3));
    painter.setBrush(Qt::white);
    painter.drawLine(QLineF(10, 20, 300, 20));
    painter.drawRect(QRectF(15, 25, 100, 50));
    painter.drawEllipse(QRectF(30, 40, 20, 10));
    const QPointF points[] = {{1, 2}, {3, 4}, {5, 6}};
    painter.drawPolygon(points, 3);
    painter.drawPolyline(points, 2);
    QPainterPath path;
    path.addRect(QRectF(50, 60, 70, 80));
    painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    painter.drawPath(path);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    painter.drawImage(QRectF(200, 210, 8, 6), image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    device.RecordText(painter, QPointF(100, 110), QStringLiteral("Pierwszy"), font, Qt::darkGreen);
    painter.translate(40, 500);
    painter.rotate(-90);
    device.RecordText(painter, QPointF(0, 0), QStringLiteral("Stopka"), font, Qt::darkGreen);
    painter.resetTransform();
    device.RecordText(painter, QPointF(100, 130), QStringLiteral("Drugi"), font, Qt::darkGreen);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QLineF(10, 700, 300, 700));
    painter.end();
    device.SetPage(nullptr);
    return page;
}

} // namespace

// What a page records reads back as it was drawn, kind by kind, and still
// does in a copy of the page once its device is gone.
TEST(PrintPage, EveryKindReadsBackAsDrawnAndOutlivesItsDevice)
{
    std::unique_ptr<TPrintPage> page;
    TPrintPage copy;
    {
        TPrintPageDevice device(96, QSize(800, 1000));
        page = DrawnPage(device);
        copy = *page;
    }
    const std::vector<TPrintOp> ops(page->Ops.begin(), page->Ops.end());
    ASSERT_EQ(ops.size(), page->Ops.size());
    using K = TPrintOp;
    const std::vector<TPrintOp::TKind> kinds{K::Line, K::Rect,  K::Ellipse, K::Polygon, K::Polyline, K::Path,
                                             K::Image, K::Text, K::Text,    K::Text,    K::Line};
    ASSERT_EQ(ops.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(ops[i].Kind, kinds[i]) << i;
    EXPECT_EQ(ops[0].LineValue, QLineF(10, 20, 300, 20));
    EXPECT_EQ(ops[0].Pen, QPen(Qt::black, 3));
    EXPECT_EQ(ops[0].Brush, QBrush(Qt::white));
    EXPECT_EQ(ops[1].RectValue, QRectF(15, 25, 100, 50));
    EXPECT_EQ(ops[2].RectValue, QRectF(30, 40, 20, 10));
    EXPECT_EQ(*ops[3].Points, QPolygonF({{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(ops[4].Points->size(), 2);
    EXPECT_EQ(ops[5].PathValue.boundingRect(), QRectF(50, 60, 70, 80));
    EXPECT_EQ(ops[5].Pen.style(), Qt::DashLine);
    EXPECT_EQ(ops[6].RectValue, QRectF(200, 210, 8, 6));
    EXPECT_EQ(ops[6].ImageValue->pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(ops[7].String, QStringLiteral("Pierwszy"));
    EXPECT_EQ(ops[7].Point, QPointF(100, 110));
    EXPECT_EQ(ops[7].PixelSize, 12);
    EXPECT_EQ(ops[7].Pen.color(), QColor(Qt::darkGreen));
    EXPECT_EQ(ops[7].Font->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(ops[7].Transform.Value().isIdentity());
    // the rotated footer keeps its transformation; the text after it has none again
    EXPECT_EQ(ops[8].Transform.map(QPointF(10, 0)).toPoint(), QPoint(40, 490));
    EXPECT_TRUE(ops[9].Transform.Value().isIdentity());
    EXPECT_EQ(ops[10].Pen, QPen(Qt::black, 3));
    EXPECT_EQ(PageTexts(*page), QStringList({QStringLiteral("Pierwszy"), QStringLiteral("Stopka"),
                                             QStringLiteral("Drugi")}));
    EXPECT_EQ(PageOpsText(copy), PageOpsText(*page));
    EXPECT_EQ(RenderPageImage(copy, 1), RenderPageImage(*page, 1));
}

// Operations read while a page is drawn are read again with the ones
// recorded after them.
TEST(PrintPage, ReadingWhileDrawingSeesLaterOperations)
{
    TPrintPageDevice device(96, QSize(200, 200));
    TPrintPage page;
    device.SetPage(&page);
    QPainter painter(&device);
    painter.drawLine(QLineF(0, 0, 10, 10));
    EXPECT_EQ(std::distance(page.Ops.begin(), page.Ops.end()), 1);
    painter.drawLine(QLineF(0, 5, 10, 5));
    ASSERT_EQ(std::distance(page.Ops.begin(), page.Ops.end()), 2);
    EXPECT_EQ(std::prev(page.Ops.end())->LineValue, QLineF(0, 5, 10, 5));
    painter.end();
}

} // namespace PrintPageTestFile
