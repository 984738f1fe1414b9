#include "StateFormsFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

void TStateFormsTest::WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray TStateFormsTest::ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TStateFormsTest::PlainPdf(int pages) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                writer.newPage();
            painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
            painter.drawText(QPointF(40, 40), QStringLiteral("Page %1").arg(p));
        }
    }
    return data;
}

void TStateFormsTest::SaveDefs(const QString& path, const TFldDefs& defs) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    defs.SaveToStream(buffer);
    WriteFile(path, buffer.data());
}

TFldDef& TStateFormsTest::AddDef(TFldDefs& defs, int typ, int pag, const QString& nam, double left, double top,
                                 double width, double height, double siz) {
    TFldDef& def = defs.AddFldDef();
    def.SetTyp(typ);
    def.SetPag(pag);
    def.SetNam(nam);
    def.SetSiz(siz);
    def.SetBounds(TFldBnds{left, top, width, height});
    return def;
}

void TStateFormsTest::AddKid(TFldDef& def, int pag, const QString& cap, double left, double top, double size) {
    TKidFld kid;
    kid.SetTyp(4);
    kid.SetPag(pag);
    kid.SetCap(cap);
    kid.SetBounds(TFldBnds{left, top, size, size});
    def.AddKidFld(kid);
}
