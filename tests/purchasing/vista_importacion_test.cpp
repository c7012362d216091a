// The import invoice view (TFconsfactpro) on the demo's dollar invoices, opened as a user opens it (the article's
// movements) and through the registry: the items costed again on screen and the foot, nothing stored; the rounding
// setting that is no whole number; the code entry rules as a table; the warehouse change; the supplier; the
// suggested list copied; F11 and "Conta. Cierre" posting both types, the buttons of a void invoice; F2 printing
// FI 000001 on its template to PDF, the missing template, "Memo2" and the designer's save; the catalogues it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <memory>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/buscprove.h"
#include "payables/registro.h"
#include "platform/instalacion.h"
#include "printing/proyecto_reporte.h"
#include "purchasing/consfactpro.h"
#include "purchasing/factura_importacion_calculo.h"
#include "purchasing/factura_importacion_catalogos.h"
#include "purchasing/imprfactpro.h"
#include "purchasing/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/diseno_reporte.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class VistaImportacion : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_purchasing();
  }
  void TearDown() override { delete w.data(); }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e.configurar(m, c, p, v); }
  TFconsfactpro* abrir(const QString& id) {
    delete w.data();
    fdmimport->id_facturai = id;
    w = qobject_cast<TFconsfactpro*>(kv::crear_ventana("TFconsfactpro"));
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QString campo(const QString& titulo) const {
    const auto& d = w->documento();
    for (size_t i = 0; i < d.encabezado.size(); ++i)
      if (d.encabezado[i].titulo == titulo && w->campos[i]) return w->campos[i]->text();
    for (size_t i = 0; i < d.totales.size(); ++i)
      if (d.totales[i].titulo == titulo) return w->totales[i]->text();
    ADD_FAILURE() << titulo.toStdString();
    return {};
  }
  QString item(int fila, const char* columna) const {
    return kv::decimal_de(w->CEntradaDet->valor(fila, columna)).toGrouped(2);
  }
  QPushButton* boton(const QString& nombre) const { return w->findChild<QPushButton*>(nombre); }
  int comprobantes(int tipo, int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?",
                           {tipo, id})
        .toInt();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  Entorno e;
  QPointer<TFconsfactpro> w;
};

// The movements of article 2001 list the closed FI 000002; F4 on it opens the view, as the demo ships.
TEST_F(VistaImportacion, SeAbreDesdeLosMovimientosDelArticulo) {
  fdm->codigo_articulo = "2001";
  fdm->fecha_inicial = "2026/10/01";
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->show();
  QTest::keyClick(mov->DBGrid1, Qt::Key_F5);
  int fila = -1;
  for (int r = 0; r < mov->CMovarti->registros(); ++r)
    if (kv::texto_valor(mov->CMovarti->valor(r, "NUMERO")).trimmed() == "000002" &&
        kv::texto_valor(mov->CMovarti->valor(r, "PREFIJO")).trimmed() == "FI")
      fila = r;
  ASSERT_GE(fila, 0) << "the closed import invoice is in the movements";
  mov->CMovarti->ir_a(fila);
  QTest::keyClick(mov->DBGrid1, Qt::Key_F4);
  const auto vistas = mov->findChildren<TFconsfactpro*>();
  ASSERT_EQ(vistas.size(), 1) << mensajes();
  EXPECT_EQ(vistas[0]->windowTitle(), "Consulta Factura");
  EXPECT_EQ(vistas[0]->campos[0]->text(), "FI 000002");
  EXPECT_TRUE(vistas[0]->ContaCierre->isEnabled()) << "a closed invoice offers its closing";
  delete mov.data();
}

// FI 000001 at 4,000 pesos a dollar: 3 x 10.0000 less 10 % gives 1.00 a unit, FOB 27.00 and 108,000.00 plus its
// 5,000 of freight, 1,000 of insurance and 21,660 of VAT; the foot sums the two items. Nothing is stored.
TEST_F(VistaImportacion, ItemsCosteadosYPieSinGrabar) {
  sql("UPDATE FACTURA_PROFORMA_DET SET FPDE_TOTAL = 1, FPDE_FOB = 0, FPDE_DTOMONTO = 0 WHERE FAPO_ID = 1");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_EQ(campo("Número:"), "FI 000001");
  EXPECT_EQ(campo("Proveedor:"), "900111222 DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_EQ(campo("TRM:"), "4,000.0000");
  EXPECT_EQ(item(0, "FPDE_DTOMONTO"), "1.00");
  EXPECT_EQ(item(0, "FPDE_FOB"), "27.00");
  EXPECT_EQ(item(0, "FPDE_TOTMON"), "27.00");
  EXPECT_EQ(item(0, "FPDE_TOTAL"), "135,660.00");
  EXPECT_EQ(item(1, "FPDE_TOTAL"), "102,000.00");
  EXPECT_EQ(campo("T O T A L :"), "237,660.00");
  EXPECT_EQ(campo("Fletes:"), "7,000.00");
  EXPECT_EQ(campo("Seguros:"), "1,000.00");
  EXPECT_EQ(campo("Impuestos:"), "21,660.00");
  EXPECT_EQ(campo("Suma Mercancía:"), "208,000.00");
  EXPECT_EQ(campo("Gastos:"), "0.00");
  EXPECT_EQ(w->GrDetentr->suma("FPDE_TOTAL")->text(), "237,660.00");
  EXPECT_FALSE(w->ContaCierre->isEnabled()) << "an open invoice has no closing yet";
  EXPECT_TRUE(w->LabAudit->text().startsWith("ID:1 Registro: ")) << w->LabAudit->text().toStdString();
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "ordcompraFI000001");
  delete w.data();
  EXPECT_EQ(kv::decimal_de(
                kv::valor_unico(fdm->Ketrova, "SELECT SUM(FPDE_TOTAL) FROM FACTURA_PROFORMA_DET WHERE FAPO_ID = 1")),
            kv::Decimal(2))
      << "the view stores nothing";
}

// The opening costs the items: the activation that follows it does not cost them again; one after the exchange rate
// changed (as the currencies' window, opened from the view, changes it) costs them at the new rate.
TEST_F(VistaImportacion, LaAperturaCuestaLosItemsUnaVez) {
  fdmimport->id_facturai = "1";
  w = qobject_cast<TFconsfactpro*>(kv::crear_ventana("TFconsfactpro"));
  ASSERT_TRUE(w) << mensajes();
  int costeos = 0;
  QObject::connect(w->CEntradaDet, &kv::ClientDataSet::fila_cambiada, w, [&](int) { ++costeos; });
  w->resize(1300, 700);
  w->show();
  QApplication::setActiveWindow(w);
  kv::test::procesar();
  EXPECT_EQ(costeos, 0);
  EXPECT_EQ(item(0, "FPDE_TOTAL"), "135,660.00");
  w->CEntrada->editar();
  w->CEntrada->set_valor("TACA_MONTO", QVariant::fromValue(kv::Decimal(5000)));
  QEvent activa(QEvent::WindowActivate);
  QApplication::sendEvent(w, &activa);
  EXPECT_GT(costeos, 0);
  EXPECT_EQ(item(0, "FPDE_TOTAL"), "162,660.00");
}

// The closed FI 000002 shows its two active expenses; an item without quantity is left as stored and the next one
// is costed all the same.
TEST_F(VistaImportacion, GastosEItemSinCantidad) {
  sql("INSERT INTO FACTURA_PROFORMA_DET (FAPO_ID, FPDE_ITEM, ARTI_COD, FPDE_CODBAR, FPDE_CANT, FPDE_PRUNITME, "
      "FPDE_TOTAL) VALUES (2, 0, '3001', '3001', 0, 1, 77)");
  sql("UPDATE FACTURA_PROFORMA_DET SET FPDE_TOTAL = 0 WHERE FAPO_ID = 2 AND FPDE_ITEM = 1");
  ASSERT_TRUE(abrir("2")) << mensajes();
  EXPECT_EQ(item(0, "FPDE_TOTAL"), "77.00") << "the item without quantity keeps its stored figures";
  EXPECT_EQ(item(1, "FPDE_TOTAL"), "195,160.00");
  EXPECT_EQ(campo("Gastos:"), "330,000.00") << "the voided expense line does not count";
}

// "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES" that is no whole number counts 0, with a warning naming the key; 2
// rounds the foot to hundreds.
TEST_F(VistaImportacion, RedondeoDelPie) {
  conf("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "dos");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_EQ(campo("T O T A L :"), "237,660.00");
  EXPECT_TRUE(fdm->barra()->texto().contains("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"))
      << fdm->barra()->texto().toStdString();
  conf("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "2");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_EQ(campo("T O T A L :"), "237,700.00");
  EXPECT_EQ(campo("Suma Mercancía:"), "208,000.00");
}

struct CasoCodigo {
  const char* nombre;
  const char* codigo;
  bool verificar;
  bool aceptado;
  const char* mensaje;  // shown or put in the status bar; "" none
};

class CodigosImportacion : public VistaImportacion, public ::testing::WithParamInterface<CasoCodigo> {};

// The code of a new item (the article search's return, the suggested list): "?" opens the search, an unknown or
// inactive article is refused, one already among the items is refused only with the verification setting.
TEST_P(CodigosImportacion, EntradaDeCodigo) {
  const CasoCodigo& c = GetParam();
  sql("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = '4001'");
  conf("IMPORTACION", "FACTURA PRO", "VERIFICAR CODIGOS DE LA ORDEN DE IMPORTACION", c.verificar ? "SI" : "NO");
  ASSERT_TRUE(abrir("1")) << mensajes();
  const int antes = w->CEntradaDet->registros();
  EXPECT_EQ(w->nuevo_item(c.codigo, kv::Decimal(2)), c.aceptado) << mensajes();
  EXPECT_EQ(w->CEntradaDet->registros(), antes + (c.aceptado ? 1 : 0));
  if (*c.mensaje) {
    EXPECT_TRUE(e.dialogos.vio(c.mensaje) || fdm->barra()->texto().contains(c.mensaje))
        << mensajes() << " / " << fdm->barra()->texto().toStdString();
  }
  if (QString(c.codigo) == "2001" && c.verificar) {
    EXPECT_EQ(w->CEntradaDet->texto("ARTI_COD").trimmed(), "2001") << "the cursor goes to the existing item";
  }
}

const CasoCodigo kCasosCodigo[] = {
    {"Interrogacion", "?20", true, false, ""},
    {"NoEncontrado", "ZZZ999", true, false, ""},
    {"Inactivo", "4001", true, false, "El artículo 4001 está inactivo."},
    {"RepetidoVerificado", "2001", true, false, "Articulo previamente ordenado."},
    {"RepetidoSinVerificar", "2001", false, true, ""},
    {"Nuevo", "2002", true, true, ""},
};
INSTANTIATE_TEST_SUITE_P(Casos, CodigosImportacion, ::testing::ValuesIn(kCasosCodigo), kv::test::PorNombre());

// A new warehouse in the header, after "Yes" to the question, goes to every item; "No" leaves them.
TEST_F(VistaImportacion, CambioDeBodega) {
  ASSERT_TRUE(abrir("1")) << mensajes();
  QComboBox* bodega = w->findChild<QComboBox*>("EBODE_COD");
  ASSERT_TRUE(bodega);
  const int otra = bodega->findData("02");
  ASSERT_GE(otra, 0);
  e.dialogos.responder(false);
  bodega->setCurrentIndex(otra);
  EXPECT_TRUE(e.dialogos.vio("actualizar el detalle a la nueva bodega")) << mensajes();
  EXPECT_EQ(w->CEntradaDet->texto("BODE_COD").trimmed(), "01");
  e.dialogos.responder(true);
  bodega->setCurrentIndex(bodega->findData("01"));
  for (int i = 0; i < w->CEntradaDet->registros(); ++i)
    EXPECT_EQ(kv::texto_valor(w->CEntradaDet->valor(i, "BODE_COD")).trimmed(), "01");
  e.dialogos.responder(true);
  bodega->setCurrentIndex(otra);
  for (int i = 0; i < w->CEntradaDet->registros(); ++i)
    EXPECT_EQ(kv::texto_valor(w->CEntradaDet->valor(i, "BODE_COD")).trimmed(), "02");
}

// F6 opens the supplier picker; the supplier picked there by its NIT and Enter is shown, an unknown one refused.
TEST_F(VistaImportacion, ProveedorElegido) {
  kv::registrar_ventanas_payables();
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::keyClick(w->GrDetentr, Qt::Key_F6);
  QPointer<Tfbuscprove> b;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* x = qobject_cast<Tfbuscprove*>(t)) b = x;
  ASSERT_TRUE(b) << fdm->barra()->texto().toStdString();
  QApplication::setActiveWindow(b);
  b->RaNit->setChecked(true);
  b->EBuscar->setFocus();
  QTest::keyClicks(b->EBuscar, "805017300");
  QTest::keyClick(b->EBuscar, Qt::Key_Return);
  ASSERT_EQ(b->QProveedores->registros(), 1);
  b->DBGrid1->setFocus();
  QTest::keyClick(b->DBGrid1, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_FALSE(b);
  EXPECT_EQ(w->texto("TERC_NIT"), "805017300") << mensajes();
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
  w->cambie_proveedor("000000000");
  EXPECT_TRUE(e.dialogos.vio("Proveedor no encontrado.")) << mensajes();
  EXPECT_EQ(w->texto("TERC_NIT"), "805017300");
}

// The suggested purchase list copied at activation into new items at its one price, then emptied; a code the entry
// refuses is skipped.
TEST_F(VistaImportacion, ListaSugeridaCopiada) {
  ASSERT_TRUE(abrir("1")) << mensajes();
  fdmcmp->Csugerido = {{"2002", "01", "UND", kv::Decimal(4), kv::Decimal(999)},
                       {"ZZZ999", "01", "UND", kv::Decimal(1), kv::Decimal(1)}};
  fdmcmp->precio_sugerido = kv::Decimal(1500);
  fdmcmp->sugerido_pendiente = true;
  w->copiesugerido();
  EXPECT_FALSE(fdmcmp->sugerido_pendiente);
  EXPECT_TRUE(fdmcmp->Csugerido.empty());
  ASSERT_EQ(w->CEntradaDet->registros(), 3);
  w->CEntradaDet->ultimo();
  EXPECT_EQ(w->CEntradaDet->texto("ARTI_COD").trimmed(), "2002");
  EXPECT_EQ(item(2, "FPDE_CANT"), "4.00");
  EXPECT_EQ(item(2, "FPDE_PRUNIT"), "1,500.00");
}

// F11 posts the invoice (137) and "Conta. Cierre" the closing of the closed one (132), each after its review (left
// unsaved: nothing posted); a second click opens the voucher instead of posting twice. A void invoice has both off.
TEST_F(VistaImportacion, ContabilizaFacturaYCierre) {
  // The review window saves the entry.
  const auto revisar = [this] {
    e.dialogos.al_ejecutar([](QDialog* d) {
      auto* r = qobject_cast<Tfcontabiliza*>(d);
      if (!r) r = d->findChild<Tfcontabiliza*>();
      if (!r) return int(QDialog::Rejected);
      r->BitBtn1->click();
      return d->result();
    });
  };
  ASSERT_TRUE(abrir("2")) << mensajes();
  // The review shown and left: nothing is posted.
  sql("UPDATE INTERFAZ_COMPRAS SET INCO_REVISAR = 'S' WHERE TIDO_COD IN (132, 137)");
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_TRUE(e.dialogos.vio("fcontabiliza")) << mensajes();
  EXPECT_EQ(comprobantes(137, 2), 0);
  revisar();
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(comprobantes(137, 2), 1) << mensajes();
  revisar();
  QTest::mouseClick(w->ContaCierre, Qt::LeftButton);
  EXPECT_EQ(comprobantes(132, 2), 1) << mensajes();
  QTest::mouseClick(w->ContaCierre, Qt::LeftButton);
  EXPECT_EQ(comprobantes(132, 2), 1) << "the closing is posted once";
  sql("UPDATE FACTURA_PROFORMA SET FAPO_ANULADO = 'S' WHERE FAPO_ID = 1");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  EXPECT_FALSE(w->ContaCierre->isEnabled());
}

// FI 000001 with a tariff of 6,000 on its second item, whose total the view's own costing gives (an item's total
// holds its VAT and no tariff): F11 leaves the goods and the supplier's freight and insurance in transit against the
// supplier, 216,000, and the import VAT and the tariff against the customs authority (the DIAN), 27,660, in both
// books; the supplier is owed what it invoiced, not the import's taxes.
TEST_F(VistaImportacion, LosTributosDeLaImportacionSeLeDebenALaAduana) {
  for (const auto& f : kv::filas(fdm->Ketrova,
                                 "SELECT FPDE_ITEM, FPDE_CANT, FPDE_PRUNITME, FPDE_DTOPORC, FPDE_FLETE, FPDE_SEGURO, "
                                 "FPDE_OTROGTO, FPDE_IVAMONTO FROM FACTURA_PROFORMA_DET WHERE FAPO_ID = 1")) {
    kv::importacion::ItemImportacion it;
    it.cant = kv::decimal_de(f[1]);
    it.prunitme = kv::decimal_de(f[2]);
    it.dtoporc = kv::decimal_de(f[3]);
    it.flete = kv::decimal_de(f[4]);
    it.seguro = kv::decimal_de(f[5]);
    it.otrogto = kv::decimal_de(f[6]);
    it.ivamonto = kv::decimal_de(f[7]);
    kv::importacion::calcule_item(it, kv::Decimal(4000));
    sql("UPDATE FACTURA_PROFORMA_DET SET FPDE_TOTAL = ?, FPDE_ARANCMONTO = ? WHERE FAPO_ID = 1 AND FPDE_ITEM = ?",
        {QVariant::fromValue(it.total), f[0].toInt() == 2 ? 6000 : 0, f[0]});
  }
  sql("UPDATE FACTURA_PROFORMA SET FAPO_TOTAL = (SELECT SUM(FPDE_TOTAL) FROM FACTURA_PROFORMA_DET WHERE FAPO_ID = 1) "
      "WHERE FAPO_ID = 1");
  sql("UPDATE INTERFAZ_COMPRAS_CTAS SET CUEN_COD = '143505' WHERE ICCT_CONCEPTO = 'ARANCEL'");
  sql("UPDATE INTERFAZ_COMPRAS_NIIF SET CUEN_COD = '143505' WHERE ICNI_CONCEPTO = 'ARANCEL'");
  kv::registrar_ventana("Tfcontabiliza", "Contabilización", [](QWidget*) -> QWidget* { return nullptr; });
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  ASSERT_EQ(comprobantes(137, 1), 1) << mensajes();
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    SCOPED_TRACE(tabla);
    QStringList lineas;
    for (const auto& f :
         kv::filas(fdm->Ketrova, QString("SELECT D.CUEN_COD, COALESCE(D.TERC_NIT, ''), SUM(D.CODE_DEBITO - "
                                         "D.CODE_CREDITO) FROM %1 D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC "
                                         "= D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 137 AND E.ENCO_IDREF = 1 GROUP BY "
                                         "1, 2 ORDER BY 1")
                                     .arg(tabla)))
      lineas << kv::texto_valor(f[0]).trimmed() + " " + kv::texto_valor(f[1]).trimmed() + " " +
                    kv::decimal_de(f[2]).toString();
    EXPECT_EQ(lineas, QStringList({"143505  6000", "146505  216000", "220505 900111222 -216000", "240820  21660",
                                   "249505 800197268 -27660"}));
  }
}

// A company without the customs authority among its third parties: F11 on FI 000001, whose import VAT goes to the
// DIAN, is refused as a missing account is, naming the third party, and makes no voucher; with the DIAN's row
// created, the next F11 posts its taxes against it.
TEST_F(VistaImportacion, SinElTerceroDeLaAduanaNoSeContabiliza) {
  sql("DELETE FROM TERCEROS WHERE TERC_NIT = '800197268'");
  kv::registrar_ventana("Tfcontabiliza", "Contabilización", [](QWidget*) -> QWidget* { return nullptr; });
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_TRUE(
      e.dialogos.vio("Falta el tercero 800197268 (DIAN) de los tributos aduaneros: créelo en los terceros "
                     "antes de contabilizar."))
      << mensajes();
  EXPECT_EQ(comprobantes(137, 1), 0);

  sql("INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM) VALUES ('800197268', '31', 'DIAN')");
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  ASSERT_EQ(comprobantes(137, 1), 1) << mensajes();
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(
                fdm->Ketrova,
                "SELECT SUM(D.CODE_CREDITO) FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC "
                "= D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 137 AND E.ENCO_IDREF = 1 AND D.TERC_NIT = '800197268'")),
            kv::Decimal(21660));
}

// F2 prints FI 000001 on the installation's template (to PDF here) with the company's name in "Memo2", and the view
// closes after the print; without items F2 refuses; Esc with items asks first.
TEST_F(VistaImportacion, ImprimeDesdeLaVista) {
  QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/factpro.rav"));
  ASSERT_TRUE(rav.open(QIODevice::ReadOnly));
  QDir().mkpath(QDir(fdm->diraplicacion()).filePath("importacion/reportes"));
  e.inst.escribir_archivo("importacion/reportes/factpro.rav", rav.readAll());
  ASSERT_TRUE(abrir("1")) << mensajes();
  e.dialogos.al_ejecutar([](QDialog* d) {
    auto* p = qobject_cast<TFimprfactpro*>(d);
    if (!p) p = d->findChild<TFimprfactpro*>();
    EXPECT_TRUE(p);
    if (p) {
      p->solo_pdf = true;
      p->imprimir();
    }
    return int(QDialog::Accepted);
  });
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  EXPECT_TRUE(fdmimport->id_facturai_impr.isEmpty()) << "the print took its hand-over";
  const QString pdf = QDir(fdm->diraplicacion()).filePath("Factura importacion FI000001.PDF");
  ASSERT_TRUE(QFile::exists(pdf)) << mensajes();
  kv::test::LectorPdf lector(pdf);
  ASSERT_TRUE(lector.valido());
  const QString texto = lector.renglones(0).join(" / ");
  const QString compania = fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA");
  for (const QString& t : {QString("FACTURA DE IMPORTACION"), QString("000001"), compania, QString("2001"),
                           QString("135,660.00"), QString("237,660.00")})
    EXPECT_TRUE(texto.contains(t)) << t.toStdString() << ": " << texto.toStdString();
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the view closes after the print";

  ASSERT_TRUE(abrir("1")) << mensajes();
  e.dialogos.responder(false);
  QTest::keyClick(w->GrDetentr, Qt::Key_Escape);
  EXPECT_TRUE(e.dialogos.vio("Si cancela ahora perderá los datos no grabados, continuar?")) << mensajes();
  EXPECT_TRUE(w && w->isVisible());
  sql("DELETE FROM FACTURA_PROFORMA_DET WHERE FAPO_ID = 1");
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Debe indicar los artículos facturados.")) << mensajes();
}

// Without the installation's file the print uses the program's own template and says so in the status bar.
TEST_F(VistaImportacion, PlantillaAusente) {
  QFile::remove(TFimprfactpro::ruta_plantilla());
  fdmimport->id_facturai_impr = "2";
  QPointer<TFimprfactpro> p = qobject_cast<TFimprfactpro*>(kv::crear_ventana("TFimprfactpro"));
  ASSERT_TRUE(p) << mensajes();
  EXPECT_TRUE(fdmimport->id_facturai_impr.isEmpty());
  p->solo_pdf = true;
  p->imprimir();
  EXPECT_TRUE(fdm->barra()->texto().contains("factpro.rav")) << fdm->barra()->texto().toStdString();
  kv::test::LectorPdf lector(QDir(fdm->diraplicacion()).filePath("Factura importacion FI000002.PDF"));
  ASSERT_TRUE(lector.valido());
  EXPECT_TRUE(lector.renglones(0).join(" / ").contains("195,160.00")) << lector.renglones(0).join(" / ").toStdString();
  delete p.data();
}

// The designer changes the title and saves: the template reads back with the new text, the old one is kept as
// ".bak", both owner-only; a component of an unknown class is refused and nothing is written.
TEST_F(VistaImportacion, DisenoGuardaConRespaldo) {
  QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/factpro.rav"));
  ASSERT_TRUE(rav.open(QIODevice::ReadOnly));
  const QByteArray original = rav.readAll();
  QDir().mkpath(QDir(fdm->diraplicacion()).filePath("importacion/reportes"));
  e.inst.escribir_archivo("importacion/reportes/factpro.rav", original);
  const QString ruta = TFimprfactpro::ruta_plantilla();
  kv::DisenoReporte d(ruta, original);
  QTableWidget* t = d.Tabla;
  int fila = -1;
  for (int i = 0; i < t->rowCount(); ++i)
    if (t->item(i, 0)->text() == "Text1") fila = i;
  ASSERT_GE(fila, 0);
  t->item(fila, 2)->setText("FACTURA PROFORMA");
  ASSERT_TRUE(d.grabar()) << mensajes();
  const auto proyecto = kv::impresion::ProyectoReporte::abrir(ruta);
  QFile guardado(ruta);
  ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
  EXPECT_TRUE(guardado.readAll().contains("FACTURA PROFORMA"));
  QFile respaldo(ruta + ".bak");
  ASSERT_TRUE(respaldo.open(QIODevice::ReadOnly));
  EXPECT_EQ(respaldo.readAll(), original);
  EXPECT_EQ(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  t->item(fila, 1)->setText("script");
  EXPECT_FALSE(d.grabar());
  EXPECT_TRUE(e.dialogos.vio("clase desconocida")) << mensajes();
  guardado.seek(0);
  EXPECT_TRUE(guardado.readAll().contains("FACTURA PROFORMA")) << "the refused save wrote nothing";
}

// "Monedas" and "Tipos gasto" open the catalogues (for an administrator), each at its own size in the client area.
TEST_F(VistaImportacion, AbreLosCatalogos) {
  e.dm->principal().es_administrador = true;
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(boton("SBMonedas"), Qt::LeftButton);
  EXPECT_EQ(w->findChildren<TFtipomon*>().size(), 1) << mensajes();
  QTest::mouseClick(boton("SBTiposGasto"), Qt::LeftButton);
  EXPECT_EQ(w->findChildren<TFtipogtos*>().size(), 1) << mensajes();
  const QRect g = kv::Colocacion::catalogo(320, 650, 200).geometria(QSize(1366, 700), 2);
  EXPECT_EQ(g, QRect(220, 16, 716, 380));
}

// Two desks post the closing of FI 000002 at once: this desk waits for the other's, is told which voucher it made,
// and the closing keeps one voucher.
TEST(VistaImportacionServidor, CierreEnDosEquiposDejaUnComprobante) {
  KV_REQUIERE_SERVIDOR();
  Entorno e(kv::test::InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_accounting();
  kv::registrar_ventanas_purchasing();
  fdmimport->id_facturai = "2";
  QPointer<TFconsfactpro> w = qobject_cast<TFconsfactpro*>(kv::crear_ventana("TFconsfactpro"));
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  w->show();
  const int interfaz =
      kv::valor_unico(fdm->Ketrova, "SELECT INCO_ID FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 132").toInt();
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_CIERRE_COMP_INT(2, ?)", {interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::mouseClick(w->ContaCierre, Qt::LeftButton);
  confirma.join();
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 132 AND ENCO_IDREF = 2")
                .toInt(),
            1);
  QStringList m;
  for (const auto& i : e.dialogos.registro())
    if (i.tipo != "ejecutar") m << i.texto;
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith("El cierre de la importación ya fue contabilizado desde otro equipo: comprobante "))
      << m[0].toStdString();
  delete w.data();
}

}  // namespace
