#include "ui/libro_xls.h"

#include <QDate>
#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "data/decimal.h"
#include "ui/tabla.h"

namespace kv {

namespace {

// --- little-endian writer ---------------------------------------------------------------------------------------

struct Bytes {
  QByteArray b;
  void u8(int v) { b.append(char(v & 0xFF)); }
  void u16(int v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(quint32 v) {
    u16(int(v & 0xFFFF));
    u16(int(v >> 16));
  }
  void f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(quint32(bits & 0xFFFFFFFFu));
    u32(quint32(bits >> 32));
  }
  // A string as the records carry it: the option byte says whether each character takes one byte (all of them
  // Latin-1) or two (UTF-16LE). `largo16`: the length takes two bytes instead of one.
  void texto(const QString& s, bool largo16) {
    if (largo16)
      u16(int(s.size()));
    else
      u8(int(s.size()));
    const bool ancho = std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    u8(ancho ? 1 : 0);
    for (QChar c : s) {
      if (ancho)
        u16(c.unicode());
      else
        u8(c.unicode());
    }
  }
};

// One record: type, length, data.
void registro(Bytes& s, int tipo, const QByteArray& datos) {
  s.u16(tipo);
  s.u16(int(datos.size()));
  s.b.append(datos);
}

QByteArray bof(int tipo_hoja) {
  Bytes d;
  d.u16(0x0600);  // BIFF8
  d.u16(tipo_hoja);
  d.u16(0x0DBB);  // build
  d.u16(0x07CC);  // year
  d.u32(0);
  d.u32(0x00000006);
  return d.b;
}

QByteArray fuente(bool negrita) {
  Bytes d;
  d.u16(200);              // 10 points, in twentieths
  d.u16(negrita ? 1 : 0);  // the bold bit the older readers take, beside the weight
  d.u16(0x7FFF);           // automatic colour
  d.u16(negrita ? 700 : 400);
  d.u16(0);
  d.u8(0);
  d.u8(0);
  d.u8(0);
  d.u8(0);
  d.texto("Arial", false);
  return d.b;
}

// A cell or style format: font, number format, and whether it is a style (the sixteen the workbook begins with).
QByteArray xf(int fuente, int formato, bool estilo) {
  Bytes d;
  d.u16(fuente);
  d.u16(formato);
  d.u16(estilo ? 0xFFF5 : 0x0001);  // locked; a style has no parent
  d.u8(0x20);                       // bottom aligned
  d.u8(0);
  d.u8(0);
  d.u8(estilo ? 0xF4 : 0xFC);  // the attributes a cell format sets itself
  d.u32(0);
  d.u32(0);
  d.u16(0x20C0);  // pattern colours: automatic
  return d.b;
}

QByteArray formato_numero(int indice, const QString& mascara) {
  Bytes d;
  d.u16(indice);
  d.texto(mascara, true);
  return d.b;
}

constexpr int kXfNormal = 15, kXfNegrita = 16, kXfMonto = 17, kXfFecha = 18, kXfFechaHora = 19;

QByteArray etiqueta(int fila, int col, int xf_celda, const QString& texto) {
  Bytes d;
  d.u16(fila);
  d.u16(col);
  d.u16(xf_celda);
  d.texto(texto.left(255), true);  // a cell of this record holds at most 255 characters
  return d.b;
}

QByteArray numero(int fila, int col, int xf_celda, double v) {
  Bytes d;
  d.u16(fila);
  d.u16(col);
  d.u16(xf_celda);
  d.f64(v);
  return d.b;
}

// Days since 1899-12-30, the day Excel's dates count from (for every date after February 1900).
double serie(const QDateTime& dt) {
  const qint64 dias = QDate(1899, 12, 30).daysTo(dt.date());
  return double(dias) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

bool es_entero_libro_xls(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short || t == QMetaType::Double;
}

QByteArray hoja(const TablaGrilla& t) {
  Bytes s;
  const int columnas = int(t.titulos.size());
  const int filas = int(t.filas.size()) + 1;
  registro(s, 0x0809, bof(0x0010));
  {
    Bytes d;  // DIMENSIONS
    d.u32(0);
    d.u32(quint32(filas));
    d.u16(0);
    d.u16(columnas);
    d.u16(0);
    registro(s, 0x0200, d.b);
  }
  for (int c = 0; c < columnas; ++c) {
    Bytes d;  // COLINFO: the width on screen in characters of about 7 pixels
    const double ancho = c < int(t.anchos.size()) ? std::clamp(t.anchos[c] / 7.0, 4.0, 80.0) : 12.0;
    d.u16(c);
    d.u16(c);
    d.u16(int(ancho * 256));
    d.u16(kXfNormal);
    d.u16(0);
    d.u16(0);
    registro(s, 0x007D, d.b);
  }
  {
    Bytes d;  // WINDOW2: grid lines, zeros, headings shown; the sheet selected
    d.u16(0x06B6);
    d.u16(0);
    d.u16(0);
    d.u16(0x40);
    d.u16(0);
    d.u16(0);
    d.u16(0);
    d.u32(0);
    registro(s, 0x023E, d.b);
  }
  for (int c = 0; c < columnas; ++c) registro(s, 0x0204, etiqueta(0, c, kXfNegrita, t.titulos[c]));
  for (size_t r = 0; r < t.filas.size(); ++r) {
    const int fila = int(r) + 1;
    const auto& celdas = t.filas[r];
    for (int c = 0; c < int(celdas.size()); ++c) {
      const CeldaGrilla& celda = celdas[c];
      const QVariant& v = celda.valor;
      if (!v.isValid() || v.isNull()) {
        if (!celda.texto.isEmpty()) registro(s, 0x0204, etiqueta(fila, c, kXfNormal, celda.texto));
      } else if (v.typeId() == qMetaTypeId<Decimal>()) {
        // The sheet keeps numbers in binary floating point; the amount is shown with its two decimals.
        registro(s, 0x0203, numero(fila, c, kXfMonto, v.value<Decimal>().toDouble()));
      } else if (es_entero_libro_xls(v)) {
        registro(s, 0x0203, numero(fila, c, kXfNormal, v.toDouble()));
      } else if (v.typeId() == QMetaType::QDate) {
        registro(s, 0x0203, numero(fila, c, kXfFecha, serie(QDateTime(v.toDate(), QTime(0, 0)))));
      } else if (v.typeId() == QMetaType::QDateTime) {
        registro(s, 0x0203, numero(fila, c, kXfFechaHora, serie(v.toDateTime())));
      } else if (!celda.texto.isEmpty()) {
        registro(s, 0x0204, etiqueta(fila, c, kXfNormal, celda.texto));
      }
    }
  }
  registro(s, 0x000A, {});
  return s.b;
}

QByteArray libro(const TablaGrilla& t) {
  Bytes s;
  registro(s, 0x0809, bof(0x0005));
  {
    Bytes d;  // CODEPAGE: UTF-16
    d.u16(1200);
    registro(s, 0x0042, d.b);
  }
  {
    Bytes d;  // WINDOW1
    for (int v : {0x0168, 0x001E, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258}) d.u16(v);
    registro(s, 0x003D, d.b);
  }
  // Four fonts (the fifth index is never used); the second is bold.
  registro(s, 0x0031, fuente(false));
  registro(s, 0x0031, fuente(true));
  registro(s, 0x0031, fuente(false));
  registro(s, 0x0031, fuente(false));
  registro(s, 0x041E, formato_numero(164, "yyyy/mm/dd"));
  registro(s, 0x041E, formato_numero(165, "yyyy/mm/dd hh:mm:ss"));
  for (int i = 0; i < 15; ++i) registro(s, 0x00E0, xf(0, 0, true));
  registro(s, 0x00E0, xf(0, 0, false));    // 15: the cells' default
  registro(s, 0x00E0, xf(1, 0, false));    // 16: titles
  registro(s, 0x00E0, xf(0, 4, false));    // 17: amounts, "#,##0.00"
  registro(s, 0x00E0, xf(0, 164, false));  // 18: dates
  registro(s, 0x00E0, xf(0, 165, false));  // 19: dates with time
  {
    Bytes d;  // STYLE: "Normal" on the first format
    d.u16(0x8000);
    d.u8(0);
    d.u8(0xFF);
    registro(s, 0x0293, d.b);
  }
  // BOUNDSHEET names the sheet and where its records begin, which is known once this part's length is.
  Bytes hoja_d;
  hoja_d.u32(0);  // filled below
  hoja_d.u8(0);
  hoja_d.u8(0);
  hoja_d.texto("Hoja1", false);
  const int pos_hoja = int(s.b.size()) + 4;
  registro(s, 0x0085, hoja_d.b);
  registro(s, 0x000A, {});
  const quint32 inicio = quint32(s.b.size());
  qToLittleEndian(inicio, s.b.data() + pos_hoja);
  s.b.append(hoja(t));
  return s.b;
}

// --- the compound file --------------------------------------------------------------------------------------

constexpr quint32 kFin = 0xFFFFFFFE, kLibre = 0xFFFFFFFF, kSectorFat = 0xFFFFFFFD;
constexpr int kSector = 512;

QByteArray entrada_directorio(const QString& nombre, int tipo, quint32 hijo, quint32 inicio, quint32 largo) {
  Bytes d;
  for (int i = 0; i < 32; ++i) d.u16(i < nombre.size() ? nombre[i].unicode() : 0);
  d.u16(nombre.isEmpty() ? 0 : int(nombre.size() + 1) * 2);
  d.u8(tipo);
  d.u8(1);  // black
  d.u32(kLibre);
  d.u32(kLibre);
  d.u32(hijo);
  for (int i = 0; i < 4; ++i) d.u32(0);  // class id
  d.u32(0);                              // state
  for (int i = 0; i < 4; ++i) d.u32(0);  // times
  d.u32(inicio);
  d.u32(largo);
  d.u32(0);
  return d.b;
}

QByteArray compuesto(QByteArray flujo) {
  // The stream is kept out of the small-stream area by giving it at least 4,096 bytes; the records end before.
  if (flujo.size() < 4096) flujo.append(QByteArray(4096 - flujo.size(), '\0'));
  const quint32 largo = quint32(flujo.size());
  if (flujo.size() % kSector) flujo.append(QByteArray(kSector - flujo.size() % kSector, '\0'));
  const int sectores_flujo = int(flujo.size() / kSector);
  // Sector map: the map's own sectors, one directory sector, then the stream.
  int sectores_mapa = 1;
  while (sectores_mapa * (kSector / 4) < sectores_mapa + 1 + sectores_flujo) ++sectores_mapa;
  if (sectores_mapa > 109) throw std::runtime_error("La selección es demasiado grande para un libro de Excel.");
  const quint32 dir = quint32(sectores_mapa);
  const quint32 primero = dir + 1;

  Bytes cab;
  for (int v : {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) cab.u8(v);
  for (int i = 0; i < 16; ++i) cab.u8(0);
  cab.u16(0x003E);
  cab.u16(0x0003);
  cab.u16(0xFFFE);
  cab.u16(9);  // 512-byte sectors
  cab.u16(6);
  for (int i = 0; i < 6; ++i) cab.u8(0);
  cab.u32(0);
  cab.u32(quint32(sectores_mapa));
  cab.u32(dir);
  cab.u32(0);
  cab.u32(4096);
  cab.u32(kFin);  // no small-stream map
  cab.u32(0);
  cab.u32(kFin);  // no further map list
  cab.u32(0);
  for (int i = 0; i < 109; ++i) cab.u32(i < sectores_mapa ? quint32(i) : kLibre);

  Bytes mapa;
  for (int i = 0; i < sectores_mapa; ++i) mapa.u32(kSectorFat);
  mapa.u32(kFin);  // the directory
  for (int i = 0; i < sectores_flujo; ++i) mapa.u32(i + 1 < sectores_flujo ? primero + quint32(i) + 1 : kFin);
  while (mapa.b.size() < sectores_mapa * kSector) mapa.u32(kLibre);

  QByteArray directorio = entrada_directorio("Root Entry", 5, 1, kFin, 0) +
                          entrada_directorio("Workbook", 2, kLibre, primero, largo) +
                          entrada_directorio({}, 0, kLibre, 0, 0) + entrada_directorio({}, 0, kLibre, 0, 0);
  return cab.b + mapa.b + directorio + flujo;
}

}  // namespace

QByteArray libro_xls(const TablaGrilla& tabla) {
  if (tabla.filas.size() + 1 > 65536 || tabla.titulos.size() > 256)
    throw std::runtime_error(
        "Un libro de Excel 97-2003 admite hasta 65.536 filas y 256 columnas: guarde la selección "
        "en otro tipo de archivo.");
  return compuesto(libro(tabla));
}

}  // namespace kv
