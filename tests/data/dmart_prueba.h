// The articles data module on a demo company of its own, with the small fixtures its tests share: a
// document line whose fields the operations write, settings changed for one test, articles, prices and
// stock movements inserted as the documents would leave them.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include <QDate>
#include <QString>
#include <QTime>

#include "data/dm.h"
#include "data/dmart.h"
#include "data/modulos.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/qt_en_fallos.h"

namespace kv::test {

class Articulos : public ::testing::Test {
 protected:
  explicit Articulos(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}

  void SetUp() override {
    e.conectar();
    crear_modulos_datos(e.dm.get());
    e.dm->modulo = "CAJA";
    e.dm->sucursal = 1;
    e.dm->hoy = [] { return QDate(2026, 12, 15); };  // a Tuesday
    fdmArt->hora = [] { return QTime(13, 0); };
    linea = nueva_linea();
  }

  // A document line in insert mode with the fields the article operations write.
  ClientDataSet* nueva_linea() {
    auto* ds = new ClientDataSet("CLinea", e.dm.get());
    const int dec = qMetaTypeId<Decimal>();
    for (auto [nombre, tipo] : std::initializer_list<std::pair<const char*, int>>{{"COD", QMetaType::QString},
                                                                                  {"DES", QMetaType::QString},
                                                                                  {"UNIDAD", QMetaType::QString},
                                                                                  {"LISTA", QMetaType::Int},
                                                                                  {"CONSUMO", dec},
                                                                                  {"IVA", dec},
                                                                                  {"ULTRA", dec},
                                                                                  {"AZUCAR", dec},
                                                                                  {"ARANCEL", dec},
                                                                                  {"CANT", dec},
                                                                                  {"COSTO", dec},
                                                                                  {"UTIL", dec},
                                                                                  {"PESO", QMetaType::Double},
                                                                                  {"VOLUMEN", QMetaType::Double}}) {
      Campo c;
      c.nombre = nombre;
      c.tipo = tipo;
      ds->definir_campo(c);
    }
    ds->crear();
    ds->agregar();
    return ds;
  }
  CampoLinea campo(const char* nombre) const { return {linea, nombre}; }

  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e.configurar(m, c, p, v); }

  void sql(const QString& texto, const QVariantList& p = {}) { ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return valor_unico(e.dm->Ketrova, texto, p); }

  // An article of group 02 (drinks, subgroup 001) with VAT 19 %, main unit UND and the box CAJX12
  // (12 units, price factor 12).
  void articulo(const QString& cod, const QString& extra_columnas = {}, const QVariantList& extra = {}) {
    QString cols = "ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD";
    QString marcas = "?, ?, 'UND', '02', '001', 10";
    QVariantList p{cod, "ARTICULO " + cod};
    if (!extra_columnas.isEmpty()) {
      cols += ", " + extra_columnas;
      for (int i = 0; i < extra.size(); ++i) marcas += ", ?";
      p += extra;
    }
    sql("INSERT INTO ARTICULO (" + cols + ") VALUES (" + marcas + ")", p);
    sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES (?, 'CAJX12', 12, 12)",
        {cod});
  }

  // A price row: list, price, scale flag, minimum quantity, consumption (nullptr: empty), rounding digit
  // (nullptr: empty).
  void precio(const QString& art, int lista, const char* fijo, bool escala = false, const char* minima = "0",
              const char* consumo = nullptr, QVariant redondeo = {}) {
    sql("INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN, PRAR_CONSUMO, "
        "PRAR_REDON) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {art, lista, QVariant::fromValue(d(fijo)), escala ? "S" : "N", QVariant::fromValue(d(minima)),
         consumo ? QVariant::fromValue(d(consumo)) : QVariant(), redondeo});
  }

  // A stock movement in the main unit (positive in, negative out); an entry with its unit cost.
  void movimiento(const QString& art, const QString& bodega, const QDate& fecha, const char* cantidad,
                  const char* costo = nullptr, const QString& lote = {}, const QDate& vence = {},
                  const char* costo_niif = nullptr, const char* costo_neg = nullptr) {
    auto v = [](const char* t) { return t ? QVariant::fromValue(d(t)) : QVariant(); };
    sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_VENCE, MVAR_FECHA, MVAR_CANTIDAD, "
        "MVAR_COSTO, MVAR_COSTONIIF, MVAR_COSTONEG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {art, bodega, lote.isEmpty() ? QVariant() : QVariant(lote), vence.isValid() ? QVariant(vence) : QVariant(),
         fecha, v(cantidad), v(costo), v(costo_niif), v(costo_neg)});
  }

  // Every message box shown, and the status bar's text.
  QStringList cajas() const { return e.dialogos.textos(); }
  QString barra() const { return e.dm->barra()->texto(); }
  void olvidar_mensajes() {
    e.dialogos.limpiar_registro();
    e.dm->barra()->timer_vencido();
  }

  Entorno e;
  ClientDataSet* linea = nullptr;
};

}  // namespace kv::test
