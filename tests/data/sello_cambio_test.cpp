// The stamp of a catalogue record's last change: the user who stores the row goes into the row's column cut to the
// column's length, and is the one the table's audit trail records (what each editor shows as its last change).
#include <gtest/gtest.h>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/sello_cambio.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;

namespace {

struct CasoSello {
  const char* tabla;
  const char* clave;
  const char* columna;
  int largo;  // the column's length
  int tido;   // the audit trail's type; 0: the table's trail does not record the row's user
};

TEST(SelloCambio, ElUsuarioQueGrabaLaFilaEsElDeSuUltimoCambio) {
  Entorno e;
  e.conectar();
  kv::Attachment& att = e.dm->Ketrova;
  // 36 characters: longer than every stamp column.
  const QString usuario = "SUPERVISOR_NOCTURNO_DE_LA_SEDE_NORTE";
  const CasoSello casos[] = {{"TERCEROS", "TERC_NIT", "TERC_USUARIO", 10, 102},
                             {"CLIENTES", "TERC_NIT", "CLIE_USUARIO", 10, 0},
                             {"PROVEEDORES", "TERC_NIT", "PROV_USUARIO", 31, 104},
                             {"ARTICULO", "ARTI_COD", "ARTI_USUARIO", 31, 0}};
  for (const CasoSello& c : casos) {
    SCOPED_TRACE(c.tabla);
    const QString clave =
        kv::valor_unico(att, QString("SELECT FIRST 1 %1 FROM %2 ORDER BY 1").arg(c.clave, c.tabla)).toString();
    ASSERT_FALSE(clave.isEmpty());
    kv::ClientDataSet ds("Fila");
    ds.set_conexion(&att);
    ds.set_sql(QString("SELECT * FROM %1 WHERE %2 = ?").arg(c.tabla, c.clave));
    ds.set_tabla_actualizacion(c.tabla, {c.clave});
    ds.set_parametros({clave});
    ds.abrir();
    ds.editar();
    kv::selle_cambio(ds, c.columna, "  " + usuario + " ");
    ds.grabar();
    ds.aplicar_cambios();
    const QString esperado = usuario.left(c.largo);
    EXPECT_EQ(
        kv::valor_unico(att, QString("SELECT TRIM(%1) FROM %2 WHERE %3 = ?").arg(c.columna, c.tabla, c.clave), {clave})
            .toString(),
        esperado);
    if (c.tido) {
      EXPECT_EQ(kv::valor_unico(att,
                                "SELECT FIRST 1 TRIM(AUDI_USUARIO) FROM AUDITORIA WHERE TIDO_COD = ? AND AUDI_COD = ? "
                                "ORDER BY AUDI_ID DESC",
                                {c.tido, clave})
                    .toString(),
                esperado);
    }
  }
}

}  // namespace
