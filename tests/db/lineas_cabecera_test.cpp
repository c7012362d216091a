// The lines that belong to a header (a receipt's payment lines and paid documents, a voucher's lines in both
// books, a prepared entry's lines): a line needs its header, deleting the header takes its lines, and two desks
// cannot leave a line without its header, whichever of them goes first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/db/compania_prueba.h"
#include "tests/support/bloqueos.h"

namespace {

struct Caso {
  const char* nombre;
  const char* cabecera;  // inserts the header whose key is the parameter
  const char* linea;     // inserts line 1 of that header
  const char* borrar;    // deletes the header
  const char* lineas;    // counts the header's lines
};

// Keys far from the demo company's own rows.
const Caso kCasos[] = {
    {"forma de pago del recibo",
     "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA) "
     "VALUES (?1, 1, 'RC', 'T' || ?1, 'S', DATE '2026-11-18')",
     "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_MONTO) VALUES (?1, 1, 1, 1000)",
     "DELETE FROM RECIBOS_CAJA WHERE RECA_ID = ?1", "SELECT COUNT(*) FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = ?1"},
    {"documento pagado del recibo",
     "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA) "
     "VALUES (?1, 1, 'RC', 'T' || ?1, 'S', DATE '2026-11-18')",
     "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_ABONO) VALUES (?1, 1, 1000)",
     "DELETE FROM RECIBOS_CAJA WHERE RECA_ID = ?1", "SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = ?1"},
    {"línea del comprobante",
     "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
     "SELECT FIRST 1 ?1, TICO_COD, PRCO_PREF, 'T' || ?1, '20261118' FROM PREFIJOS_CONTA",
     "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) "
     "SELECT FIRST 1 ?1, 1, CUEN_COD, 0 FROM CUENTAS",
     "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?1",
     "SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?1"},
    {"línea NIIF del comprobante",
     "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
     "SELECT FIRST 1 ?1, TICO_COD, PRCO_PREF, 'T' || ?1, '20261118' FROM PREFIJOS_CONTA",
     "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) "
     "SELECT FIRST 1 ?1, 1, CUEN_COD, 0 FROM CUENTAS_NIIF",
     "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?1",
     "SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?1"},
    {"línea de la contabilización",
     "INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_FECHA) VALUES (?1, 61, ?1, '20261118')",
     "INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA) VALUES (?1, 1, '11050501')",
     "DELETE FROM CONTABILIZACION WHERE CNTB_ID = ?1", "SELECT COUNT(*) FROM CONTABILIZACION_DET WHERE CNTB_ID = ?1"},
};

class LineasCabecera : public kv::test::CompaniaPrueba {
 protected:
  // The case's statement with its key: "?1" stands for the key wherever it appears.
  void en(kv::Transaction& t, const char* sql, int clave) {
    kv::ejecutar(t, QString(sql).replace("?1", QString::number(clave)));
  }
  void en(const char* sql, int clave) {
    kv::Transaction t(att);
    en(t, sql, clave);
    t.commit();
  }
  int lineas(const Caso& c, int clave) { return uno(QString(c.lineas).replace("?1", QString::number(clave))).toInt(); }

  // Runs 'sql' on a second desk's connection and thread, committing when it succeeds; the outcome once done.
  struct OtraCaja {
    std::atomic<bool> termino{false};
    bool rechazado = false;
    std::thread hilo;
    ~OtraCaja() {
      if (hilo.joinable()) hilo.join();
    }
  };
  void en_otra_caja(OtraCaja& o, const QString& sql) {
    o.hilo = std::thread([this, &o, sql] {
      kv::Attachment b;
      b.conectar(inst.ruta_compania(), "CAJERO", "local");
      try {
        kv::Transaction t(b);
        kv::ejecutar(t, sql);
        t.commit();
      } catch (const std::exception&) {
        o.rechazado = true;
      }
      o.termino = true;
    });
  }
};

TEST_F(LineasCabecera, SinCabeceraNoHayLineaYBorrarlaSeLlevaLasLineas) {
  int clave = 880001;
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nombre);
    ++clave;
    EXPECT_THROW(en(c.linea, clave), kv::DbError) << "a line without its header is refused";
    EXPECT_EQ(lineas(c, clave), 0);
    en(c.cabecera, clave);
    en(c.linea, clave);
    EXPECT_EQ(lineas(c, clave), 1);
    en(c.borrar, clave);
    EXPECT_EQ(lineas(c, clave), 0) << "the header's lines go with it";
  }
}

// One desk writes a line while another deletes the header, in both orders: the second one waits for the first
// and is refused once it commits; no line is ever left without its header.
TEST_F(LineasCabecera, DosCajasNoDejanLineasSinCabecera) {
  int clave = 881001;
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nombre);
    const auto sql = [&](const char* s) { return QString(s).replace("?1", QString::number(clave)); };

    // The line first: the deletion waits, then is refused; header and line stay.
    ++clave;
    en(c.cabecera, clave);
    {
      kv::Transaction linea(att);
      en(linea, c.linea, clave);
      OtraCaja otra;
      en_otra_caja(otra, sql(c.borrar));
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(att));
      EXPECT_FALSE(otra.termino) << "the deletion waits for the desk writing a line";
      linea.commit();
      otra.hilo.join();
      EXPECT_TRUE(otra.rechazado);
    }
    EXPECT_EQ(lineas(c, clave), 1);

    // The deletion first: the line waits, then is refused; neither header nor line stays.
    ++clave;
    en(c.cabecera, clave);
    {
      kv::Transaction borrado(att);
      en(borrado, c.borrar, clave);
      OtraCaja otra;
      en_otra_caja(otra, sql(c.linea));
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(att));
      EXPECT_FALSE(otra.termino) << "the line waits for the desk deleting its header";
      borrado.commit();
      otra.hilo.join();
      EXPECT_TRUE(otra.rechazado);
    }
    EXPECT_EQ(lineas(c, clave), 0);
  }
}

}  // namespace
