/*
 * Prepares the stored invoice and the submission object that the route benchmarks start from. The
 * first function logs in, inserts the header, a VAT rate and the lines that use it, and gives the
 * environment to its caller. The second finds that invoice by the same id and keeps a pointer into
 * the environment, which must therefore outlive the submission.
 */
#include "bench/rutas_fixture.h"

#include "data/dm.h"
#include "data/fb.h"
#include "tests/support/servidor_https.h"

namespace kv::bench {

std::unique_ptr<kv::test::Entorno> entorno_rutas(const FacturaRutas& f) {
  auto e = std::make_unique<kv::test::Entorno>();
  e->conectar("CAJERO");
  kv::test::instalar_ca(e->inst.directorio());
  // Values follow the placeholders: id, number, then one per further column. The column text
  // brings its own leading comma; {50} adds a single ", ?".
  QVariantList cabecera{f.id, f.numero};
  cabecera += f.valores;
  QString marcas;
  for (qsizetype i = 0; i < f.valores.size(); ++i) marcas += ", ?";
  kv::ejecutar(e->dm->Ketrova,
               QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, FACT_VENCE, TERC_NIT, "
                              "PTVT_ID, FACT_FORMAP, FACT_TOTAL, FACT_DTOMONTO%1) VALUES (?, 'FE', ?, CURRENT_DATE, "
                              "CURRENT_DATE + 30, '52987654', 1, 1, 0, 100%2)")
                   .arg(QString::fromLatin1(f.columnas), marcas),
               cabecera);
  kv::ejecutar(
      e->dm->Ketrova,
      "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA 19', 'N')");
  const QString columna = f.columna_linea ? QStringLiteral(", ") + QString::fromLatin1(f.columna_linea) : QString();
  const QString sql =
      QStringLiteral(
          "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
          "FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO, FADE_TIVA%1) VALUES "
          "(?, ?, ?, '01', ?, 1000, 5, 50, 19, ?, ?, 1%2)")
          .arg(columna, f.columna_linea ? QStringLiteral(", ?") : QString());
  const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
  for (int i = 1; i <= kLineasRutas; ++i) {
    QVariantList p{f.id, i, articulos[i % 6], 1 + i % 5, 180.5 * (1 + i % 5), i % 7 ? 0 : 1.5};
    // The value function must be set whenever the column is; calling an empty one throws.
    if (f.columna_linea) p << f.valor_linea(i);
    kv::ejecutar(e->dm->Ketrova, sql, p);
  }
  return e;
}

kv::fe::Envio envio_rutas(kv::test::Entorno& e, const FacturaRutas& f, const QString& usuario, const QString& clave) {
  kv::fe::Envio x;
  x.db = &e.dm->Ketrova;
  x.dir_instalacion = e.inst.directorio();
  x.usuario = "CAJERO";
  x.tipo = 31;
  x.id = f.id;
  x.mensaje = [](const QString&) {};
  x.aviso = [](const QString&) {};
  // Needs the database, type and id set above; the credentials come after it so that they replace
  // whatever was read.
  kv::fe::leer_envio(x);
  x.proveedor.token_fe = usuario;
  x.proveedor.clave_fe = clave;
  return x;
}

}  // namespace kv::bench
