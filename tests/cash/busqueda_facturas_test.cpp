// The invoice search procedure's searches from the start of a text reach their invoices by index, day by day,
// and a salesperson's invoices by an index of the code and the date:
// they must find exactly the rows, in the order, that a plain test of every invoice of the range finds. Each
// case is checked against that plain select and, where the answer is plain to see, against the invoices named.
// The fixture puts the traps where the indexed path could differ: accents and lower case, the range's first and
// last days with a match just outside them, texts with LIKE's wildcards, zeros before the number, empty text.
#include <gtest/gtest.h>

#include <QDate>
#include <string>

#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;

namespace {

class BusquedaFacturas : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    struct Arreglo {
      int id;
      const char* fecha;
      const char* numero;
      const char* cliente;
      const char* orden;  // nullptr: NULL
      const char* referencia;
      int punto;
    } arreglos[] = {
        {1, "2026-11-01", "00000001", "ÁLVAREZ ÑUÑEZ LTDA", "OC-100", "OBRA 50%_A", 1},
        {2, "2026-10-31", "00000002", "ÁLVAREZ HERMANOS", "OC-101", "OBRA 50%_B", 1},
        {3, "2026-11-17", "00000003", "álvaro pérez", "oc-102", "obra 50x", 1},
        {4, "2026-11-18", "00000004", "ÁLVAREZ FUERA", "OC-103", "OBRA 50%_C", 1},
        {5, "2026-11-17", "00000011", "CONSUMIDOR FINAL", nullptr, "", 2},
        {6, "2026-11-05", "00000100", "Ñandú S.A.", "", "OBRA", 1},
        {7, "2026-11-05", "00000000", "FERRETERIA 0", "0", "0", 1},
    };
    for (const auto& a : arreglos)
      kv::ejecutar(fdm->Ketrova,
                   "UPDATE FACTURAS SET FACT_FECHA = ?, FACT_NUMERO = ?, FACT_NOMCLIENTE = ?, FACT_ORDENCLI = ?, "
                   "FACT_DETCLINOM = ?, PTVT_ID = ? WHERE FACT_ID = ?",
                   {QDate::fromString(a.fecha, Qt::ISODate), a.numero, QString::fromUtf8(a.cliente),
                    a.orden ? QVariant(QString(a.orden)) : QVariant(), QString::fromUtf8(a.referencia), a.punto, a.id});
  }

  // What the procedure lists, as invoice ids in its order.
  static QList<int> procedimiento(int lugar, const QString& texto, const QString& columna,
                                  const QString& cualquiera = "N") {
    QList<int> r;
    for (const auto& f : kv::filas(fdm->Ketrova, "SELECT FACT_ID FROM BUSQUEDA_FACTURAS_REC(?, ?, ?, ?, ?, ?)",
                                   {lugar, kDesde, kHasta, texto, columna, cualquiera}))
      r << f.at(0).toInt();
    return r;
  }

  // Every invoice of the range tested one by one for the text in any position, newest first.
  static QList<int> todas_probadas_en_cualquier_posicion(int lugar, const QString& texto, const QString& columna) {
    const QString valor = columna == "fact_numero" ? "COALESCE(F.PREF_PRE, '') || F.FACT_NUMERO"
                          : columna == "vend_cod"  ? "CAST(F.VEND_COD AS VARCHAR(11))"
                                                   : "F." + columna.toUpper();
    return probadas_con(lugar, texto, valor + " CONTAINING X.P");
  }

  // Every invoice of the range tested one by one, newest first.
  static QList<int> todas_probadas(int lugar, const QString& texto, const QString& columna) {
    const QString prueba =
        columna == "fact_numero"
            ? "UPPER(F.FACT_NUMERO) STARTING WITH X.P OR UPPER(F.PREF_PRE || F.FACT_NUMERO) STARTING WITH X.P "
              "OR (TRIM(LEADING '0' FROM X.P) <> '' "
              "    AND (TRIM(LEADING '0' FROM F.FACT_NUMERO) STARTING WITH TRIM(LEADING '0' FROM X.P) "
              "         OR UPPER(F.PREF_PRE || TRIM(LEADING '0' FROM F.FACT_NUMERO)) STARTING WITH X.P))"
        : columna == "vend_cod" ? "CAST(F.VEND_COD AS VARCHAR(11)) = X.P"
                                : QString("UPPER(F.%1) STARTING WITH X.P").arg(columna.toUpper());
    return probadas_con(lugar, texto, prueba);
  }

  // The invoices of the range, newest first, that pass 'prueba' (a condition on F and the searched text X.P),
  // or all of them for an empty text.
  static QList<int> probadas_con(int lugar, const QString& texto, const QString& prueba) {
    QList<int> r;
    for (const auto& f : kv::filas(fdm->Ketrova,
                                   "SELECT F.FACT_ID FROM FACTURAS F "
                                   "CROSS JOIN (SELECT UPPER(TRIM(CAST(? AS VARCHAR(100)))) P FROM RDB$DATABASE) X "
                                   "WHERE F.FACT_FECHA BETWEEN ? AND ? AND (CAST(? AS INTEGER) >= 0 OR F.PTVT_ID = -?) "
                                   "AND (X.P = '' OR " +
                                       prueba + ") ORDER BY F.FACT_FECHA DESC, F.FACT_ID DESC",
                                   {texto, kDesde, kHasta, lugar, lugar}))
      r << f.at(0).toInt();
    return r;
  }

  static inline const QDate kDesde{2026, 11, 1};
  static inline const QDate kHasta{2026, 11, 17};
  std::unique_ptr<Entorno> e;
};

TEST_F(BusquedaFacturas, DesdeElInicioEncuentraLoMismoQueProbarCadaFacturaDelRango) {
  static const std::string larga(100, 'A');
  struct Caso {
    const char* columna;
    const char* texto;
    QList<int> esperadas;  // empty: only compared with every invoice tested
  } casos[] = {
      {"fact_nomcliente", "álv", {3, 1}},
      {"fact_nomcliente", "ÁLVAREZ", {1}},
      {"fact_nomcliente", "  alvarez ", {}},
      {"fact_nomcliente", "ñan", {6}},
      {"fact_nomcliente", "Ñ", {6}},
      {"fact_nomcliente", "", {5, 3, 7, 6, 1}},
      {"fact_nomcliente", "   ", {5, 3, 7, 6, 1}},
      {"fact_nomcliente", "%", {}},
      {"fact_nomcliente", "_LVAREZ", {}},
      {"fact_nomcliente", larga.c_str(), {}},
      {"fact_numero", "1", {5, 6, 1}},
      {"fact_numero", "fv1", {5, 6, 1}},
      {"fact_numero", "0000001", {5, 6, 1}},
      {"fact_numero", "0", {5, 3, 7, 6, 1}},
      {"fact_numero", "00000000", {7}},
      {"fact_numero", "fv0", {5, 3, 6, 1}},
      {"fact_numero", "FV00000003", {3}},
      {"fact_numero", "FVX", {}},
      {"fact_numero", "4", {}},
      {"fact_ordencli", "oc-10", {3, 1}},
      {"fact_ordencli", "0", {7}},
      {"fact_detclinom", "obra 50%", {1}},
      {"fact_detclinom", "OBRA 50", {3, 1}},
      {"fact_detclinom", "OBRA", {3, 6, 1}},
      {"vend_cod", "1", {}},
      {"vend_cod", "01", {}},
      {"vend_cod", "+1", {}},
      {"vend_cod", "1.0", {}},
      {"vend_cod", "99999999999", {}},
  };
  for (int lugar : {0, -1})
    for (const auto& c : casos) {
      const QString texto = QString::fromUtf8(c.texto);
      const QList<int> hallada = procedimiento(lugar, texto, c.columna);
      EXPECT_EQ(hallada, todas_probadas(lugar, texto, c.columna)) << c.columna << " '" << c.texto << "' en " << lugar;
      if (lugar == 0 && !c.esperadas.isEmpty()) {
        EXPECT_EQ(hallada, c.esperadas) << c.columna << " '" << c.texto << "'";
      }
    }
  // The point of sale leaves out invoice 5 (point 2).
  EXPECT_EQ(procedimiento(-1, "1", "fact_numero"), QList<int>({6, 1}));
}

// In any position the text is tested on each invoice down the range: the same invoices, in the same order, as testing
// every invoice of the range with the column named, on the range's first and last days too.
TEST_F(BusquedaFacturas, EnCualquierPosicionEncuentraLoMismoQueProbarCadaFacturaDelRango) {
  struct Caso {
    const char* columna;
    const char* texto;
    QList<int> esperadas;  // empty: only compared with every invoice tested
  } casos[] = {
      {"fact_nomcliente", "varez", {1}},
      {"fact_nomcliente", "Ñ", {6, 1}},
      {"fact_nomcliente", "%", {}},
      {"fact_nomcliente", "", {5, 3, 7, 6, 1}},
      {"fact_numero", "fv00000001", {1}},
      {"fact_numero", "00", {5, 3, 7, 6, 1}},
      {"fact_numero", "11", {5}},
      {"fact_ordencli", "c-10", {3, 1}},
      {"fact_detclinom", "50%_", {1}},
      {"fact_detclinom", "A", {3, 6, 1}},
      {"vend_cod", "1", {}},
      {"vend_cod", "X", {}},
  };
  for (int lugar : {0, -1})
    for (const auto& c : casos) {
      const QString texto = QString::fromUtf8(c.texto);
      const QList<int> hallada = procedimiento(lugar, texto, c.columna, "S");
      EXPECT_EQ(hallada, todas_probadas_en_cualquier_posicion(lugar, texto, c.columna))
          << c.columna << " '" << c.texto << "' en " << lugar;
      if (lugar == 0 && !c.esperadas.isEmpty()) {
        EXPECT_EQ(hallada, c.esperadas) << c.columna << " '" << c.texto << "'";
      }
    }
}

}  // namespace
