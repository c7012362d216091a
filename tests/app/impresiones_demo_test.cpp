// Every print the demo installation offers, for each of its users and the prefixes they work with, on the demo's
// own layouts and settings as the templates carry them (nothing changed by the test): each one writes its PDF
// without a message and the PDF holds the document's key texts. A missing layout or setting fails here.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <optional>
#include <string>

#include "app/registro_ventanas.h"
#include "cash/cuadcaja.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "printing/ventana_impresion.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

struct Usuario {
  QString codigo;
  int sucursal;
  int caja;
  QStringList prefijos_recibo;
  QString factura_pagada;  // prefix and number of the invoice its receipts pay
};

class ImpresionesDemo : public ::testing::TestWithParam<Usuario> {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar(GetParam().codigo);
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_areas();
    // As the log-in leaves them for this user.
    e.dm->sucursal = GetParam().sucursal;
  }

  // Runs the print window `clase` in PDF-only mode; the PDF it wrote, nullopt when none.
  std::optional<LectorPdf> pdf(const QString& clase) {
    e.dialogos.limpiar_registro();
    QPointer<kv::impresion::VentanaImpresion> w =
        qobject_cast<kv::impresion::VentanaImpresion*>(kv::crear_ventana(clase, nullptr));
    if (!w) return std::nullopt;
    w->show();
    w->solo_pdf = true;
    w->imprimir();
    const QString ruta = e.inst.ruta((w ? w->nombre_pdf : QString()) + ".PDF");
    delete w.data();
    if (!QFile::exists(ruta)) return std::nullopt;
    return LectorPdf(ruta);
  }
  static QString texto(const LectorPdf& p) {
    QString t;
    for (int i = 0; i < p.paginas(); ++i) t += p.renglones(i).join(" / ") + " / ";
    return t;
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }

  Entorno e;
};

TEST_P(ImpresionesDemo, CadaImpresionConSuFormatoYSusAjustes) {
  const Usuario& u = GetParam();

  // The invoice search's first list: the invoices of the user's branch over its last days.
  EXPECT_GT(kv::filas(e.dm->Ketrova, "SELECT * FROM BUSQUEDA_FACTURAS_REC(?, ?, ?, '', 'fact_numero', 'S')",
                      {u.sucursal, QDate::currentDate().addDays(-3).toString("yyyy/MM/dd"),
                       QDate::currentDate().toString("yyyy/MM/dd")})
                .size(),
            0u);

  // Receipts of each of the user's prefixes, stored and posted through the counter's flow.
  e.dm->modulo = "CAJA";
  for (const QString& prefijo : u.prefijos_recibo) {
    SCOPED_TRACE(("recibo " + prefijo).toStdString());
    kv::test::ReciboCajaPrueba recibo(prefijo, u.caja);
    ASSERT_TRUE(recibo.factura(u.factura_pagada.left(u.factura_pagada.size() - 8), u.factura_pagada.right(8)));
    recibo.entregar(Decimal(1000));
    // The interface an earlier F2 chose where the prefix has several (RCA).
    recibo.doc.id_interfaz =
        kv::valor_unico(e.dm->Ketrova, "SELECT MIN(INCJ_ID) FROM INTERFAZ_CAJA WHERE TIDO_COD = 61 AND PREF_PRE = ?",
                        {prefijo})
            .toInt();
    const int id = recibo.grabar();
    fdmcja->id_recibo_impr = QString::number(id);
    fdmcja->cambio_recibo = Decimal();
    auto p = pdf("Tfimprrecicaja");
    EXPECT_EQ(mensajes(), "");
    ASSERT_TRUE(p && p->valido()) << mensajes();
    const QString t = texto(*p);
    EXPECT_TRUE(t.contains("RECIBO DE CAJA")) << t.toStdString();
    EXPECT_TRUE(t.contains(prefijo)) << t.toStdString();
  }

  // The cash count of the user's register.
  {
    SCOPED_TRACE("cuadre");
    e.dialogos.limpiar_registro();
    QPointer<Tfcuadcaja> w = qobject_cast<Tfcuadcaja*>(kv::crear_ventana("Tfcuadcaja", nullptr));
    ASSERT_TRUE(w);
    w->show();
    w->Cajaini->setCurrentIndex(w->Cajaini->findData(u.caja));
    w->solo_pdf = true;
    w->nombre_pdf = "cuadre";
    w->imprimir();
    delete w.data();
    EXPECT_EQ(mensajes(), "");
    LectorPdf p(e.inst.ruta("cuadre.PDF"));
    ASSERT_TRUE(p.valido()) << mensajes();
    EXPECT_TRUE(texto(p).contains("CUADRE DE CAJA")) << texto(p).toStdString();
  }

  // The invoices of every invoice prefix of the demo: FV, the electronic FE00030001 and the northern FVN.
  e.dm->modulo = "FACTURACION";
  struct Factura {
    QString prefijo, numero;
  };
  for (const Factura& f : {Factura{"FV", "00000008"}, Factura{"FE", "00030001"}, Factura{"FVN", "00000004"}}) {
    SCOPED_TRACE((f.prefijo + f.numero).toStdString());
    const int id = kv::valor_unico(e.dm->Ketrova, "SELECT FACT_ID FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?",
                                   {f.prefijo, f.numero})
                       .toInt();
    ASSERT_NE(id, 0);
    fdmfact->id_factura_impr = QString::number(id);
    auto p = pdf("Tfimprfactura");
    EXPECT_EQ(mensajes().find("No se encontr"), std::string::npos) << mensajes();
    ASSERT_TRUE(p && p->valido()) << mensajes();
    EXPECT_TRUE(texto(*p).contains(f.numero)) << texto(*p).toStdString();
    // F11 in the invoice view posts it through the sales interface of its prefix.
    EXPECT_GT(kv::valor_unico(e.dm->Ketrova,
                              "SELECT COUNT(*) FROM INTERFAZ_VENTAS WHERE TIDO_COD = 31 AND PREF_PRE = ?", {f.prefijo})
                  .toInt(),
              0);
  }

  // The vouchers: one of the invoices' type FV on its layout, one of the receipts' type RC on the stored report
  // that make-demo.sh puts in the installation (its paper size is a setting of the demo).
  QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/comprobantes.rav"));
  ASSERT_TRUE(rav.open(QIODevice::ReadOnly));
  ASSERT_TRUE(QDir().mkpath(e.inst.ruta("contabilidad/Reportes")));
  e.inst.escribir_archivo("contabilidad/Reportes/comprobantes.rav", rav.readAll());
  kv::test::ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  for (const QString tipo : {"FV", "RC"}) {
    SCOPED_TRACE(tipo.toStdString());
    const int id = kv::valor_unico(e.dm->Ketrova, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
        "ENCO_CONCEPTO, ENCO_USUARIO, TERC_NIT, ENCO_MONTO, ENCO_DESCONTABLE, ENCO_REPNIIF, ENCO_OK) VALUES (?, ?, ?, "
        "'900001', '20261217', 'COMPROBANTE DEL DEMO', 'ADMIN', '900555777', 100, 'S', 'S', 'N')",
        {id, tipo, tipo});
    sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, CODE_CREDITO) "
        "VALUES (?, 1, '11100501', 'LINEA DEMO', 100, 0)",
        {id});
    fdmcnt->id_comprobante = QString::number(id);
    e.dialogos.limpiar_registro();
    e.dialogos.al_ejecutar([](QDialog*) { return QDialog::Accepted; });
    QPointer<kv::impresion::VentanaImpresion> w =
        qobject_cast<kv::impresion::VentanaImpresion*>(kv::crear_ventana("Tfimprcomproba", nullptr));
    ASSERT_TRUE(w);
    w->RvSystem1.impresora = cola.nombre;
    w->show();
    w->imprimir();
    delete w.data();
    auto p = cola.siguiente();
    QStringList vistos = e.dialogos.textos();
    vistos.removeAll("TdtSetupForm");
    EXPECT_EQ(vistos.join(" | "), "");
    ASSERT_TRUE(p && p->valido()) << mensajes();
    const QString t = texto(*p);
    EXPECT_TRUE(t.contains("COMPROBANTE DEL DEMO")) << t.toStdString();
    // The stored report prints the voucher's "yyyymmdd" date as a date; the layout prints it as stored.
    if (tipo == "RC") {
      EXPECT_TRUE(t.contains("2026/12/17")) << t.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Usuarios, ImpresionesDemo,
                         ::testing::Values(Usuario{"CAJERO", 1, 1, {"RC", "RCA"}, "FV00000003"},
                                           Usuario{"ADMIN", 2, 2, {"RCN"}, "FVN00000001"}),
                         [](const auto& i) { return i.param.codigo.toStdString(); });

}  // namespace
