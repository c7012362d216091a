// The consolidation of a supplier's pending import requests and purchase orders into the open import invoice
// FI 000001 of the demo, as a user does it ("Sol. Importación" / "Órdenes compra" in the invoice's view, then the
// rows chosen in "Documentos por proveedor" and F4): the per-article sum with the setting and the rows as stored
// without it, "Orden imp." cut at 30, the ways out that consolidate nothing, F8's pending items, a failure at each
// step of the batch, and a second consolidation of the same documents (another desk, before or at the same time on
// the server) that finds nothing left. Beside it, the purchases of an article (Tfcmpxarti): the range it opens
// with, its rows in red, and F4 on each type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmimport.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "purchasing/cmpxarti.h"
#include "purchasing/consfactpro.h"
#include "purchasing/docxproveedorimp.h"
#include "purchasing/registro.h"
#include "receivables/docxcliente.h"
#include "receivables/registro.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;
namespace cons = kv::consolidacion;

namespace {

// --- the plain rules ---------------------------------------------------------------------------------------------

cons::FilaConsolidada fila_cons(const char* articulo, const char* codigo, int origen, const char* cant,
                                const char* factor, const char* precio) {
  cons::FilaConsolidada f;
  f.articulo = articulo;
  f.codigo = codigo;
  f.unidad = "UND";
  f.origen = origen;
  f.cantidad = *Decimal::parse(cant);
  f.factor = *Decimal::parse(factor);
  f.precio = *Decimal::parse(precio);
  return f;
}

struct CasoSuma {
  const char* nombre;
  std::vector<cons::FilaConsolidada> filas;
  QStringList esperado;  // article code cant price origin
  QStringList sin_cantidad;
};

class SumaPorArticulo : public ::testing::TestWithParam<CasoSuma> {};

TEST_P(SumaPorArticulo, CantidadEnUnidadesYPrecioDelValorSumado) {
  QStringList sin;
  QStringList r;
  for (const auto& f : cons::sume_por_articulo(GetParam().filas, &sin))
    r << QString("%1 %2 %3 %4 %5")
             .arg(f.articulo, f.codigo, f.cantidad.toString(4), f.precio.toString(4))
             .arg(f.origen);
  EXPECT_EQ(r, GetParam().esperado);
  EXPECT_EQ(sin, GetParam().sin_cantidad);
}

INSTANTIATE_TEST_SUITE_P(
    Consolidacion, SumaPorArticulo,
    ::testing::Values(
        // 146.00 / 34 = 4.29411...: four decimals.
        CasoSuma{"UnidadesYCajas",
                 {fila_cons("2001", "2001", 1, "10", "1", "5.00"),
                  fila_cons("2001", "17702000400018", 1, "2", "12", "48.00")},
                 {"2001 2001 34.0000 4.2941 1"},
                 {}},
        CasoSuma{"DosArticulosEnSuOrdenYElMayorOrigen",
                 {fila_cons("2002", "2002", 2, "30", "1", "1.20"), fila_cons("2001", "2001", 1, "3", "1", "2.00"),
                  fila_cons("2002", "2002", 5, "6", "1", "1.50")},
                 {"2002 2002 36.0000 1.2500 5", "2001 2001 3.0000 2.0000 1"},
                 {}},
        // Halves to even: 0.25 / 2 = 0.125 -> 0.1250; 1.00 / 8 ok; a value of 0.00005 per unit stays even.
        CasoSuma{"ValorADosDecimales",
                 {fila_cons("2001", "2001", 1, "3", "1", "0.3333")},
                 {"2001 2001 3.0000 0.3333 1"},
                 {}},
        CasoSuma{"GrupoEnCeroSeOmite",
                 {fila_cons("2001", "2001", 1, "5", "1", "2.00"), fila_cons("2001", "2001", 1, "-5", "1", "2.00"),
                  fila_cons("2002", "2002", 2, "4", "1", "1.00")},
                 {"2002 2002 4.0000 1.0000 2"},
                 {"2001"}}),
    kv::test::PorNombre());

TEST(OrdenImportacion, CadaSolicitudConComaYCortadaEnTreinta) {
  EXPECT_EQ(cons::orden_importacion({}), "");
  EXPECT_EQ(cons::orden_importacion({"SI000001", "SI000002", "SI000003"}), "SI000001,SI000002,SI000003,");
  EXPECT_EQ(cons::orden_importacion({"SI000004", "SI000003", "SI000002", "SI000001"}),
            "SI000004,SI000003,SI000002,SI0");
}

// --- the dialog from the invoice view ----------------------------------------------------------------------------

class Consolidacion : public ::testing::Test {
 protected:
  void SetUp() override { preparar(InstalacionPrueba::Modo::Embebido); }
  void preparar(InstalacionPrueba::Modo modo) {
    e = std::make_unique<Entorno>(modo);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_receivables();
    kv::registrar_ventanas_purchasing();
  }
  void TearDown() override {
    delete vista.data();
    kv::test::procesar();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  int cuenta(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p).toInt(); }
  void conf(const QString& valor) {
    e->configurar("IMPORTACION", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", valor);
  }
  // FI 000001, open, as the movements open it.
  TFconsfactpro* abrir_factura() {
    fdmimport->id_facturai = "1";
    vista = qobject_cast<TFconsfactpro*>(kv::crear_ventana("TFconsfactpro"));
    if (vista) {
      vista->resize(1300, 700);
      vista->show();
    }
    return vista;
  }
  QPushButton* boton(const QString& nombre) const { return vista->findChild<QPushButton*>(nombre); }
  // The next "Documentos por proveedor": `accion` works it and its result is the run's.
  void en_dialogo(std::function<void(Tfdocxproveedorimp&)> accion) {
    e->dialogos.al_ejecutar([accion](QDialog* d) {
      auto* w = d->findChild<Tfdocxproveedorimp*>();
      EXPECT_TRUE(w) << d->objectName().toStdString();
      if (!w) return int(QDialog::Rejected);
      accion(*w);
      // The window's close ends its dialog on the next turn of the loop.
      QApplication::processEvents();
      return d->result();
    });
  }
  static void elegir(Tfdocxproveedorimp& w, const QStringList& numeros) {
    w.DBGrid1->setFocus();
    w.DBGrid1->clearSelection();
    for (int f = 0; f < w.CDocumentos->registros(); ++f)
      if (numeros.contains(kv::texto_valor(w.CDocumentos->valor(f, "PREFIJO")).trimmed() +
                           kv::texto_valor(w.CDocumentos->valor(f, "NUMERO")).trimmed()))
        w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(f, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static QStringList documentos(Tfdocxproveedorimp& w) {
    QStringList r;
    for (int f = 0; f < w.CDocumentos->registros(); ++f)
      r << kv::texto_valor(w.CDocumentos->valor(f, "PREFIJO")).trimmed() +
               kv::texto_valor(w.CDocumentos->valor(f, "NUMERO")).trimmed();
    return r;
  }
  // The items the view holds beyond the invoice's two stored ones: article, quantity, unit, price.
  QStringList nuevos() const {
    QStringList r;
    for (int i = 2; i < vista->CEntradaDet->registros(); ++i)
      r << QString("%1 %2 %3 %4")
               .arg(kv::texto_valor(vista->CEntradaDet->valor(i, "ARTI_COD")).trimmed(),
                    kv::decimal_de(vista->CEntradaDet->valor(i, "FPDE_CANT")).toString(4),
                    kv::texto_valor(vista->CEntradaDet->valor(i, "FPDE_UNIDAD")).trimmed(),
                    kv::decimal_de(vista->CEntradaDet->valor(i, "FPDE_PRUNITME")).toString(4));
    return r;
  }
  // A request of 1 UND of water.
  void solicitud(int id, const QString& numero, const QString& fecha) {
    sql("INSERT INTO SOLICITUD_IMPORTACION (SLIM_ID, PREF_PRE, SLIM_NUMERO, SLIM_FECHA, TERC_NIT) "
        "VALUES (?, 'SI', ?, ?, '900111222')",
        {id, numero, QDate::fromString(fecha, "yyyy/MM/dd")});
    sql("INSERT INTO SOLICITUD_IMPORTACION_DET (SLIM_ID, SLDE_ITEM, ARTI_COD, SLDE_CANT, SLDE_UNIDAD, SLDE_PRUNIT) "
        "VALUES (?, 1, '2002', 1, 'UND', 1)",
        {id});
  }

  std::unique_ptr<Entorno> e;
  QPointer<TFconsfactpro> vista;
};

// The requests and orders the supplier has pending at a date, newest first; a consolidated one is gone.
TEST_F(Consolidacion, PendientesDelProveedorALaFecha) {
  auto lista = [&](int tipo, const char* fecha) {
    QStringList r;
    for (const auto& f :
         kv::filas(fdm->Ketrova, "SELECT PREFIJO, NUMERO, SUBTOTAL FROM DOCCOMPRA_X_IMPORT('900111222', ?, 132, ?)",
                   {tipo, QDate::fromString(fecha, "yyyy/MM/dd")}))
      r << kv::texto_valor(f[0]).trimmed() + kv::texto_valor(f[1]).trimmed() + " " + kv::decimal_de(f[2]).toGrouped(2);
    return r;
  };
  EXPECT_EQ(lista(130, "2026/11/02"), QStringList({"SI000002 36.00", "SI000001 146.00"}));
  EXPECT_EQ(lista(130, "2026/10/21"), QStringList({"SI000001 146.00"}));
  EXPECT_EQ(lista(23, "2026/11/02"), QStringList({"OCI000001 26.40"}));
  EXPECT_EQ(lista(35, "2026/11/02"), QStringList());
  fdmcar->consolide_pendientes({{130, 1}}, 132);
  EXPECT_EQ(lista(130, "2026/11/02"), QStringList({"SI000002 36.00"}));
  // The pending items of the request say so too.
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT 1 FROM FALTANTE_DOCUMENTO(130, 132, 1)").empty());
  EXPECT_EQ(kv::filas(fdm->Ketrova, "SELECT 1 FROM FALTANTE_DOCUMENTO(23, 132, 11)").size(), 1u);
  // A line worth 400,000 (OC 000001's 200 colas at 2,000) is figured whole towards the purchase invoice.
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                           "SELECT TOTAL FROM FALTANTE_DOCUMENTO(23, 21, 1) WHERE ARTI = '2001' "
                                           "AND BODEGA = '01'"))
                .toGrouped(2),
            "400,000.00");
  // An order partly received has the rest pending; a void one nothing.
  sql("UPDATE ORDENES_COMPRA_DETALLE SET OCDE_RECIBIDA = 20 WHERE ORDC_ID = 11");
  EXPECT_EQ(
      kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT CANT FROM FALTANTE_DOCUMENTO(23, 132, 11)")).toString(2),
      "4.00");
  sql("UPDATE ORDENES_COMPRA SET ORDC_ANULADO = 'S' WHERE ORDC_ID = 11");
  EXPECT_EQ(lista(23, "2026/11/02"), QStringList());
}

// With the setting (the demo's), SI 000001's 10 UND at 5.00 and 2 boxes of 12 at 48.00 become one item of 34 at
// 4.2941; the header takes the batch, "Orden imp." and the request's payment form and Incoterm. Nothing is stored
// of the invoice; the batch's rows took the request.
TEST_F(Consolidacion, ConLaConfiguracionUnItemPorArticulo) {
  ASSERT_TRUE(abrir_factura()) << e->dialogos.textos().join(" | ").toStdString();
  vista->CEntrada->editar();
  vista->CEntrada->set_valor("TERM_COD", "CIF");
  QStringList vistos;
  en_dialogo([&](Tfdocxproveedorimp& w) {
    vistos = documentos(w);
    EXPECT_EQ(w.Nit->text(), "900111222");
    EXPECT_EQ(w.DBGrid1->suma("TOTAL")->text(), "182.00");
    // A title reads the list again by its column, highest first.
    emit w.DBGrid1->horizontalHeader()->sectionClicked(w.DBGrid1->modelo()->columna("TOTAL"));
    EXPECT_EQ(documentos(w), QStringList({"SI000001", "SI000002"}));
    elegir(w, {"SI000001"});
    QTest::keyClick(&w, Qt::Key_F4);
  });
  boton("SBSolicitudes")->click();
  EXPECT_EQ(vistos, QStringList({"SI000002", "SI000001"}));
  EXPECT_EQ(nuevos(), QStringList({"2003 34.0000 UND 4.2941"}));
  const int lote = vista->CEntrada->valor("FAPO_CONSOLIDADO").toInt();
  EXPECT_GT(lote, 0);
  EXPECT_EQ(fdm->lote_consolidacion, 0);
  EXPECT_EQ(vista->texto("FAPO_SOLIMP"), "SI000001,");
  EXPECT_EQ(vista->texto("TERM_COD"), "FOB");
  EXPECT_EQ(vista->CEntrada->valor("FOPA_COD").toInt(), 1);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURA_PROFORMA_DET WHERE FAPO_ID = 1"), 2) << "the view stores no item";
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                           "SELECT SUM(COFA_CANTCR * COFA_FACTOR) FROM CONSOLIDADO_FALTANTES "
                                           "WHERE COFA_ID = ? AND COFA_TIPOORI = 130 AND COFA_IDORI = 1",
                                           {lote}))
                .toString(2),
            "34.00");
  EXPECT_TRUE(fdm->tipo_doc.isEmpty());
  EXPECT_TRUE(fdm->tipo_doc_destino.isEmpty());
}

// Without the setting the rows come as stored (asked, No: by item); with the codes verified (the demo's) the
// second row of the same article is refused with the item entry's own message and the operation ends there.
TEST_F(Consolidacion, SinLaConfiguracionLaSegundaFilaDelArticuloSeRechazaConCodigosVerificados) {
  conf("NO");
  ASSERT_TRUE(abrir_factura());
  en_dialogo([&](Tfdocxproveedorimp& w) {
    elegir(w, {"SI000001"});
    w.SBConsolidar->click();
  });
  e->dialogos.responder(false);
  boton("SBSolicitudes")->click();
  EXPECT_EQ(nuevos(), QStringList({"2003 10.0000 UND 5.0000"}));
  EXPECT_TRUE(e->dialogos.vio("Articulo previamente ordenado."));
}

// Without the setting nor the check the rows come as stored; an order gives its own row and, having no request,
// empties the payment form and the Incoterm.
TEST_F(Consolidacion, SinLaConfiguracionCadaFilaComoEsta) {
  conf("NO");
  sql("UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_MODULO = 'IMPORTACION' AND CONF_CATEGORIA = 'FACTURA PRO' "
      "AND CONF_PROPIEDAD = 'VERIFICAR CODIGOS DE LA ORDEN DE IMPORTACION'");
  e->dm->cargue_configuracion();
  ASSERT_TRUE(abrir_factura());
  en_dialogo([&](Tfdocxproveedorimp& w) {
    elegir(w, {"SI000001"});
    w.SBConsolidar->click();
  });
  e->dialogos.responder(false);
  boton("SBSolicitudes")->click();
  EXPECT_TRUE(e->dialogos.vio(QString::fromUtf8("Desea traer todos los items de la orden de importación?")));
  EXPECT_EQ(nuevos(), QStringList({"2003 10.0000 UND 5.0000", "2003 2.0000 CAJX12 48.0000"}));

  en_dialogo([&](Tfdocxproveedorimp& w) {
    EXPECT_EQ(documentos(w), QStringList({"OCI000001"}));
    elegir(w, {"OCI000001"});
    QTest::keyClick(&w, Qt::Key_F4);
  });
  e->dialogos.responder(true);
  boton("SBOrdenes")->click();
  EXPECT_EQ(nuevos().last(), "2002 24.0000 UND 1.1000");
  EXPECT_EQ(vista->texto("FAPO_SOLIMP"), "SI000001,") << "an order is no request";
  EXPECT_EQ(vista->texto("TERM_COD"), "");
  EXPECT_TRUE(vista->CEntrada->valor("FOPA_COD").isNull());
}

// Four requests: each number and its comma, cut to 30 characters, in the order of the list.
TEST_F(Consolidacion, OrdenImpCortadaEnTreinta) {
  solicitud(3, "000003", "2026/10/29");
  solicitud(4, "000004", "2026/10/30");
  ASSERT_TRUE(abrir_factura());
  en_dialogo([&](Tfdocxproveedorimp& w) {
    w.DBGrid1->setFocus();
    w.DBGrid1->selectAll();
    QTest::keyClick(&w, Qt::Key_F4);
  });
  boton("SBSolicitudes")->click();
  EXPECT_EQ(vista->texto("FAPO_SOLIMP"), "SI000004,SI000003,SI000002,SI0");
  EXPECT_EQ(nuevos(), QStringList({"2002 32.0000 UND 1.1875", "2003 34.0000 UND 4.2941"}));
}

// Every way out but F4 on chosen rows consolidates nothing and leaves the invoice as it was.
struct CasoSalida {
  const char* nombre;
  std::function<void(Tfdocxproveedorimp&)> accion;
  QString elegido;
};

class SalidasSinConsolidar : public Consolidacion, public ::testing::WithParamInterface<CasoSalida> {};

TEST_P(SalidasSinConsolidar, NadaConsolidadoNiCambiado) {
  ASSERT_TRUE(abrir_factura());
  en_dialogo([&](Tfdocxproveedorimp& w) {
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    GetParam().accion(w);
  });
  boton("SBSolicitudes")->click();
  EXPECT_EQ(fdm->documento_elegido, GetParam().elegido);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CONSOLIDE_FALTANTES"), 0);
  EXPECT_EQ(vista->CEntradaDet->registros(), 2);
  EXPECT_EQ(vista->CEntrada->valor("FAPO_CONSOLIDADO").toInt(), 0);
  EXPECT_EQ(vista->texto("TERM_COD"), "FOB");
  EXPECT_EQ(vista->texto("FAPO_SOLIMP"), "OI-0007");
}

INSTANTIATE_TEST_SUITE_P(
    Consolidacion, SalidasSinConsolidar,
    ::testing::Values(CasoSalida{"Seleccionar", [](Tfdocxproveedorimp& w) { w.SBSeleccionar->click(); }, "SI000002"},
                      CasoSalida{
                          "DobleClic",
                          [](Tfdocxproveedorimp& w) { emit w.DBGrid1->doubleClicked(w.DBGrid1->model()->index(0, 1)); },
                          "SI000002"},
                      CasoSalida{"F4SinFilas",
                                 [](Tfdocxproveedorimp& w) {
                                   w.DBGrid1->clearSelection();
                                   QTest::keyClick(&w, Qt::Key_F4);
                                 },
                                 "SI000002"},
                      CasoSalida{"Esc", [](Tfdocxproveedorimp& w) { QTest::keyClick(&w, Qt::Key_Escape); }, ""}),
    kv::test::PorNombre());

// F8 shows what the current request still has pending, by the pending-items window of the statement.
TEST_F(Consolidacion, F8MuestraLosPendientesDelDocumento) {
  ASSERT_TRUE(abrir_factura());
  QStringList pendientes;
  QString documento;
  en_dialogo([&](Tfdocxproveedorimp& w) {
    w.DBGrid1->setFocus();
    w.CDocumentos->ir_a(1);
    e->dialogos.al_ejecutar([&](QDialog* d) {
      auto* f = d->findChild<Tffaltadoc*>();
      EXPECT_TRUE(f);
      if (!f) return int(QDialog::Rejected);
      documento = f->Documento->text();
      for (int i = 0; i < f->CFaltantes->registros(); ++i)
        pendientes << kv::texto_valor(f->CFaltantes->valor(i, "ARTI")).trimmed() + " " +
                          kv::decimal_de(f->CFaltantes->valor(i, "CANT")).toString(2) + " " +
                          kv::texto_valor(f->CFaltantes->valor(i, "UNIDAD")).trimmed();
      QTest::keyClick(f, Qt::Key_Escape);
      return int(QDialog::Rejected);
    });
    QTest::keyClick(&w, Qt::Key_F8);
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  boton("SBSolicitudes")->click();
  EXPECT_EQ(documento, "SOLIMP SI000001");
  EXPECT_EQ(pendientes, QStringList({"2003 2.00 CAJX12", "2003 10.00 UND"}));
}

// A failure at each step of the batch (its number, a document's row, the lock of a request, a consolidated row):
// told once, nothing of the batch stored, the dialog still open and the invoice unchanged.
struct CasoFalla {
  const char* nombre;
  QString disparador;
};

class FallaAlConsolidar : public Consolidacion, public ::testing::WithParamInterface<CasoFalla> {};

TEST_P(FallaAlConsolidar, NadaAMedias) {
  e->como_dueno({"CREATE EXCEPTION FALLA_PRUEBA 'falla de prueba'", "GRANT USAGE ON EXCEPTION FALLA_PRUEBA TO PUBLIC",
                 GetParam().disparador});
  ASSERT_TRUE(abrir_factura());
  bool abierta = false;
  en_dialogo([&](Tfdocxproveedorimp& w) {
    w.DBGrid1->setFocus();
    w.DBGrid1->selectAll();
    QTest::keyClick(&w, Qt::Key_F4);
    abierta = w.isVisible();
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  boton("SBSolicitudes")->click();
  EXPECT_TRUE(abierta);
  EXPECT_TRUE(e->dialogos.vio("falla de prueba")) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CONSOLIDE_FALTANTES"), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPODES = 132"), 0);
  EXPECT_EQ(vista->CEntradaDet->registros(), 2);
  EXPECT_EQ(vista->CEntrada->valor("FAPO_CONSOLIDADO").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Consolidacion, FallaAlConsolidar,
    ::testing::Values(CasoFalla{"Numero",
                                "CREATE OR ALTER PROCEDURE CAMBIE_ID_CONS RETURNS (ID INTEGER) AS BEGIN "
                                "EXCEPTION FALLA_PRUEBA; SUSPEND; END"},
                      CasoFalla{"SegundoDocumento",
                                "CREATE TRIGGER FALLA_CEFA FOR CONSOLIDE_FALTANTES BEFORE INSERT AS BEGIN "
                                "IF (NEW.CEFA_ITEM = 1) THEN EXCEPTION FALLA_PRUEBA; END"},
                      CasoFalla{"BloqueoDeLaSolicitud",
                                "CREATE TRIGGER FALLA_SLIM FOR SOLICITUD_IMPORTACION BEFORE UPDATE AS "
                                "BEGIN IF (NEW.SLIM_ID = 1) THEN EXCEPTION FALLA_PRUEBA; END"},
                      CasoFalla{"FilaConsolidada",
                                "CREATE TRIGGER FALLA_COFA FOR CONSOLIDADO_FALTANTES BEFORE INSERT AS BEGIN "
                                "IF (NEW.COFA_IDORI = 1) THEN EXCEPTION FALLA_PRUEBA; END"}),
    kv::test::PorNombre());

// Another desk consolidated the request while this one had the list open: F4 finds nothing left, says so and
// reads the list again; nothing reaches the invoice.
TEST_F(Consolidacion, OtroEquipoYaLaConsolido) {
  ASSERT_TRUE(abrir_factura());
  QStringList despues;
  en_dialogo([&](Tfdocxproveedorimp& w) {
    elegir(w, {"SI000001"});
    kv::Attachment otro;
    otro.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
    kv::Transaction t(otro);
    const int lote = kv::valor_unico(t, "SELECT ID FROM CAMBIE_ID_CONS").toInt();
    kv::ejecutar(t,
                 "INSERT INTO CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPOORI, CEFA_IDORI, CEFA_TIPODES) "
                 "VALUES (?, 0, 130, 1, 132)",
                 {lote});
    kv::filas(t, "SELECT ITEMS FROM CONSOLIDE_PENDIENTES(?)", {lote});
    t.commit();
    QTest::keyClick(&w, Qt::Key_F4);
    despues = documentos(w);
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  boton("SBSolicitudes")->click();
  EXPECT_TRUE(e->dialogos.vio(QString::fromUtf8("ya no tienen ítems pendientes")));
  EXPECT_EQ(despues, QStringList({"SI000002"}));
  EXPECT_EQ(vista->CEntradaDet->registros(), 2);
  EXPECT_EQ(vista->CEntrada->valor("FAPO_CONSOLIDADO").toInt(), 0);
}

// Two desks on the server consolidate SI 000001 at the same time: the second waits for the first, then finds
// nothing left; no error is shown and the request is taken once.
class DosEscritoriosConsolidan : public Consolidacion {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    preparar(InstalacionPrueba::Modo::Servidor);
  }
};

TEST_F(DosEscritoriosConsolidan, LaSolicitudSeTomaUnaVez) {
  std::atomic<bool> bloqueado{false};
  std::string falla;
  std::thread b([&] {
    try {
      kv::Attachment att;
      att.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
      kv::Transaction t(att);
      const int lote = kv::valor_unico(t, "SELECT ID FROM CAMBIE_ID_CONS").toInt();
      kv::ejecutar(t,
                   "INSERT INTO CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPOORI, CEFA_IDORI, CEFA_TIPODES) "
                   "VALUES (?, 0, 130, 1, 132)",
                   {lote});
      kv::filas(t, "SELECT ITEMS FROM CONSOLIDE_PENDIENTES(?)", {lote});
      bloqueado = true;
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(att));
      t.commit();
    } catch (const std::exception& ex) {
      falla = ex.what();
      bloqueado = true;
    }
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return bloqueado.load(); }, 30000)) << "the other desk never got to its rows";
  const int lote_a = fdmcar->consolide_pendientes({{130, 1}, {130, 2}}, 132);
  b.join();
  EXPECT_EQ(falla, "");
  EXPECT_TRUE(e->dialogos.registro().empty());
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = ? AND COFA_IDORI = 1", {lote_a}), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = ? AND COFA_IDORI = 2", {lote_a}), 1);
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                           "SELECT SUM(COFA_CANTCR * COFA_FACTOR) FROM CONSOLIDADO_FALTANTES "
                                           "WHERE COFA_TIPOORI = 130 AND COFA_IDORI = 1"))
                .toString(2),
            "34.00");
}

// --- the purchases of an article -----------------------------------------------------------------------------

class ComprasArticulo : public Consolidacion {
 protected:
  void SetUp() override {
    Consolidacion::SetUp();
    fdm->hoy = [] { return QDate(2026, 12, 15); };
    // Article 4001: an invoice and an order inside the range, an invoice before it.
    sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV, "
        "FACO_NUMPROV) VALUES (901, 'PX', '000901', DATE '2026-03-10', '900111222', 'PROVEEDOR X', 'P-77')");
    sql("INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, "
        "FCDE_PRUNIT, FCDE_DTOPORC) VALUES (901, 1, '4001', '01', 3, 'UND', 1000, 10)");
    sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV) "
        "VALUES (902, 'PX', '000902', DATE '2025-11-30', '900111222', 'PROVEEDOR X')");
    sql("INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, "
        "FCDE_PRUNIT) VALUES (902, 1, '4001', '01', 1, 'UND', 900)");
    sql("INSERT INTO ORDENES_COMPRA (ORDC_ID, TIDO_COD, PREF_PRE, ORDC_NUMERO, ORDC_FECHA, TERC_NIT, ORDC_NOMPROV) "
        "VALUES (903, 23, 'PX', '000903', DATE '2026-12-31', '900111222', 'PROVEEDOR X')");
    sql("INSERT INTO ORDENES_COMPRA_DETALLE (ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_UNIDAD, "
        "OCDE_PRUNIT, OCDE_DTOPORC) VALUES (903, 1, '4001', '01', 2, 'UND', 1100, 0)");
  }
  Tfcmpxarti* abrir_compras() {
    fdm->codigo_articulo = "4001";
    compras = qobject_cast<Tfcmpxarti*>(kv::crear_ventana("Tfcmpxarti"));
    if (compras) compras->show();
    return compras;
  }
  void TearDown() override {
    delete compras.data();
    Consolidacion::TearDown();
  }
  // Rows of the fixture's documents, as shown.
  QStringList filas_px() const {
    QStringList r;
    const kv::ClientDataSet& d = *compras->CCompras;
    for (int i = 0; i < d.registros(); ++i)
      if (kv::texto_valor(d.valor(i, "PREFIJO")).trimmed() == "PX")
        r << QString("%1 %2 %3 %4 %5")
                 .arg(kv::texto_valor(d.valor(i, "NOMTIPO")).trimmed(), kv::texto_valor(d.valor(i, "NUMERO")).trimmed(),
                      kv::decimal_de(d.valor(i, "NETO")).toString(2), kv::decimal_de(d.valor(i, "TOTAL")).toString(2),
                      compras->DBGrid1->model()->index(i, 0).data(Qt::ForegroundRole).value<QColor>().name());
    return r;
  }
  QPointer<Tfcmpxarti> compras;
};

// Opened on 2026/12/15 it lists 2025/12/01 to 2026/12/31: the invoice at its net price and the order in red; the
// invoice of November 2025 only once the range reaches it.
TEST_F(ComprasArticulo, RangoDeAperturaYOrdenesEnRojo) {
  ASSERT_TRUE(abrir_compras()) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(compras->Desde->date(), QDate(2025, 12, 1));
  EXPECT_EQ(compras->Hasta->date(), QDate(2026, 12, 31));
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_FALSE(compras->Articulo->text().isEmpty());
  const QString negro = QColor().name();
  EXPECT_EQ(filas_px(),
            QStringList({"FACTURA 000901 900.00 2700.00 " + negro, "ORDENCMP 000903 1100.00 2200.00 #ff0000"}));
  compras->Desde->setDate(QDate(2025, 11, 1));
  EXPECT_EQ(filas_px().size(), 3);
  // A purchase stored meanwhile is there when the window comes back.
  sql("UPDATE FACTURAS_COMPRA SET FACO_ANULADO = 'S' WHERE FACO_ID = 902");
  QTest::keyClick(compras->DBGrid1, Qt::Key_F5);
  EXPECT_EQ(filas_px().size(), 2);
}

// The opening reads the rows once: the activation that follows it does not read them again; a later one does.
TEST_F(ComprasArticulo, LaAperturaLeeUnaVez) {
  ASSERT_TRUE(abrir_compras());
  int lecturas = 0;
  QObject::connect(compras->CCompras, &kv::ClientDataSet::estructura_cambiada, compras, [&] { ++lecturas; });
  kv::test::procesar();
  EXPECT_EQ(lecturas, 0);
  QEvent activa(QEvent::WindowActivate);
  QApplication::sendEvent(compras, &activa);
  EXPECT_GT(lecturas, 0);
}

// The quotation's "F11:Ult.Compras" opens it on the current line's article, which it takes and clears.
TEST_F(ComprasArticulo, SeAbreDesdeLaCotizacion) {
  kv::registrar_ventanas_sales();
  for (int opcion : {4, 51, 53, 61, 63})
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'FACTURACION', ?, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion});
  fdmfact->cotizacion_automatica = true;
  fdmfact->id_cotizacion = "1";
  QPointer<QWidget> cotizacion = kv::crear_ventana("Tfconscotizacion");
  ASSERT_TRUE(cotizacion) << e->dialogos.textos().join(" | ").toStdString();
  cotizacion->show();
  auto* b = cotizacion->findChild<QPushButton*>("BCompras");
  ASSERT_TRUE(b && b->isEnabled());
  b->click();
  compras = cotizacion->findChild<Tfcmpxarti*>();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<Tfcmpxarti*>(w)) compras = c;
  ASSERT_TRUE(compras) << fdm->barra()->texto().toStdString();
  EXPECT_EQ(compras->articulo(), "1001");
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  delete cotizacion.data();
}

// F4 (and a double click) opens each row's own document: the invoice view with the invoice's key, the order view
// with the order's.
TEST_F(ComprasArticulo, F4AbreElDocumentoDeSuTipo) {
  kv::registrar_ventana("Tfconsfactcomp", "Consulta factura de compra", [](QWidget*) -> QWidget* {
    kv::test::abiertas() << "Tfconsfactcomp " + fdmfact->id_factura;
    return nullptr;
  });
  kv::registrar_ventana("Tfconsordencomp", "Consulta órdenes de compra", [](QWidget*) -> QWidget* {
    kv::test::abiertas() << "Tfconsordencomp " + fdmfact->id_pedido;
    return nullptr;
  });
  ASSERT_TRUE(abrir_compras());
  kv::test::abiertas().clear();
  for (const char* numero : {"000901", "000903"}) {
    ASSERT_TRUE(compras->CCompras->localizar("NUMERO", numero));
    QTest::keyClick(compras->DBGrid1, Qt::Key_F4);
  }
  EXPECT_EQ(kv::test::abiertas(), QStringList({"Tfconsfactcomp 901", "Tfconsordencomp 903"}));
}

}  // namespace
