// The assembly and dismantling views (Tfedtensambles, Tfedtdesensamble) on the demo's EA 000001 and DE 000001,
// opened from the product's movements (F4) and driven by keys and the mouse: header, leftover, lines with their sums
// and the configured decimals (the footer keeps two), the unit list, the read-only lists, the rights as a table, the
// cursor kept off the first column, F2 to the print, F11 posting both books through the shared flow (a void one
// refused, two desks at once), and the assembly's "F11:WMS" against real HTTPS peers with the test CA: the
// `CrearDocumentos` message against golden bytes, `campo3` following the cursor, the setting and the secrets of each
// module, each answer and the log without credentials.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/registro.h"
#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edtdesensamble.h"
#include "inventory/edtensambles.h"
#include "inventory/registro.h"
#include "net/wms.h"
#include "platform/secretos.h"
#include "tests/inventory/oro_inventario.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/registro.h"

using kv::test::basica;
using kv::test::Entorno;
using kv::test::oro;
using kv::test::ServidorHttpsPrueba;

namespace {

class Ensambles : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_inventory();
    kv::test::instalar_ca(e->dm->diraplicacion());
    e->dm->principal().nit_compania = "900123456";
  }
  void TearDown() override { delete w.data(); }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e->dm->Ketrova, texto, p); }
  void acceso(int opcion, bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'INVENTARIO', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion, si ? "S" : "N"});
  }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  // The view of an assembly (15) or a dismantling (16) as the movements open it: the id in the hand-over.
  kv::VistaDocumento* abrir(int tipo, int id = 1) {
    delete w.data();
    (tipo == 15 ? fdmInv->id_ensamble : fdmInv->id_desensamble) = QString::number(id);
    w = qobject_cast<kv::VistaDocumento*>(kv::crear_ventana(tipo == 15 ? "Tfedtensambles" : "Tfedtdesensamble"));
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
      if (auto* a = qobject_cast<Tfedtensambles*>(w.data()))
        a->ajustes_wms.tiempo_limite = std::chrono::milliseconds(1500);
    }
    return w;
  }
  Tfedtensambles* ensamble() { return qobject_cast<Tfedtensambles*>(w.data()); }
  QString campo(const char* columna) {
    auto* c = w->findChild<QLineEdit*>(QString("E") + columna);
    return c ? c->text() : QString("?");
  }
  QComboBox* lista(const QString& nombre) { return w->findChild<QComboBox*>(nombre); }
  QString celda(int fila, const QString& c) {
    return w->GrDetentr->model()->index(fila, w->CEntradaDet->nombres_campos().indexOf(c)).data().toString();
  }
  int columna(const QString& c) { return int(w->CEntradaDet->nombres_campos().indexOf(c)); }
  int comprobantes(int tipo, int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?",
                           {tipo, id})
        .toInt();
  }
  QString pulsar_wms() {
    e->dialogos.limpiar_registro();
    QTest::mouseClick(ensamble()->AdvGlowButton2, Qt::LeftButton);
    const QStringList t = e->dialogos.textos();
    return t.isEmpty() ? QString() : t.last();
  }
  void ajuste_wms(const QString& valor) { conf("COMPRAS", "ORDENES", "URL WEBSERVICE WMS", valor); }
  QString log() {
    QFile f(e->dm->diraplicacion() + "/Inventario/LOGRESTWMS.TXT");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<kv::VistaDocumento> w;
};

// The basket's movements list both documents; F4 opens each view on the demo as shipped: the assembly's header with
// shift, operator and machine by name, the leftover group, the components with the sums of quantity, total and
// weight; the dismantling's lines with their lots and expiries (an empty one for the coffee).
TEST_F(Ensambles, SeAbrenDesdeLosMovimientosDelProducto) {
  fdm->codigo_articulo = "5001";
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->FecIni->setDate(QDate::currentDate().addDays(-30));
  mov->show();
  QTest::keyClick(mov, Qt::Key_F5);
  kv::ClientDataSet* ds = mov->CMovarti;
  QStringList abiertas;
  for (int r = 0; r < ds->registros(); ++r) {
    ds->ir_a(r);
    QTest::keyClick(mov, Qt::Key_F4);
    for (auto* v : mov->findChildren<kv::VistaDocumento*>()) {
      abiertas << v->windowTitle() + " " + v->texto("PREF_PRE");
      delete v;
    }
  }
  abiertas.sort();
  EXPECT_EQ(abiertas, QStringList({"Desensamble de productos DE", "Ensamble de productos EA"})) << mensajes();
  delete mov.data();

  ASSERT_TRUE(abrir(15)) << mensajes();
  QStringList h;
  for (const char* c : {"PREF_PRE", "ENSA_NUMERO", "ENSA_CODBAR", "ENSA_DESC", "NOMBODEGA", "ENSA_LOTE", "ENSA_CONC",
                        "NOMOPERARIO", "NOMMAQUINA"})
    h << campo(c);
  EXPECT_EQ(h, QStringList({"EA", "000001", "5001", "ANCHETA NAVIDEÑA KETROVA", "BODEGA PRINCIPAL", "AN2612",
                            "ANCHETAS PARA PEDIDO DE FIN DE AÑO", "OPERARIO DEMO DE EMPAQUE",
                            "SELLADORA TERMICA DE EMPAQUES"}));
  EXPECT_EQ(lista("EENSA_UNIDAD")->currentText(), "UND");
  EXPECT_EQ(lista("ENOMTURNO")->currentText(), "MAÑANA");
  EXPECT_EQ(lista("ENOMTURNO")->count(), 2);
  auto* a = ensamble();
  EXPECT_EQ(a->GBSobrante->title(), "Material sobrante");
  EXPECT_EQ(a->ECodRetal->text(), "9001");
  EXPECT_EQ(a->EDescRetal->text(), "BOLSA PLASTICA");
  EXPECT_FALSE(a->EDescRetal->isEnabled());
  EXPECT_EQ(w->CEntradaDet->registros(), 3);
  EXPECT_EQ(w->GrDetentr->suma("ESDE_CANT")->text(), "20.00");
  EXPECT_EQ(w->GrDetentr->suma("ESDE_TOTAL")->text(), "66,400.00");
  EXPECT_EQ(w->GrDetentr->suma("ESDE_PESO")->text(), "9.20");
  EXPECT_EQ(w->LDescripcion->text(), "ARROZ BLANCO X 500 G");
  EXPECT_EQ(w->ENomBod->text(), "BODEGA PRINCIPAL");
  EXPECT_FALSE(w->ERef->isVisible());
  EXPECT_FALSE(w->EObs->isVisible());
  EXPECT_FALSE(w->AdvGlowButton1->isVisible()) << "no Replica Inv";
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "EnsamProduc");
  EXPECT_EQ(w->GrDetentr->titulo_impresion, "Ensamble de Productos");
  EXPECT_TRUE(w->LabAudit->text().startsWith("Registro: ")) << w->LabAudit->text().toStdString();

  ASSERT_TRUE(abrir(16)) << mensajes();
  EXPECT_EQ(campo("DESE_NUMERO"), "000001");
  EXPECT_FALSE(w->findChild<QPushButton*>("AdvGlowButton2"));
  EXPECT_EQ(celda(0, "DEDE_LOTE"), "AR2612");
  EXPECT_EQ(celda(0, "DEDE_LVENCE"), "2027/06/30");
  EXPECT_EQ(celda(2, "DEDE_LVENCE"), "");
  EXPECT_EQ(w->GrDetentr->suma("DEDE_TOTAL")->text(), "16,600.00");
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "DesemProduc");
  EXPECT_EQ(w->GrDetentr->titulo_impresion, "Desemsamble de Productos");
}

// The rights as a table: opening (51, 61), the grid (53), the print (54 told, 63 silent).
TEST_F(Ensambles, DerechosComoTabla) {
  struct Caso {
    int tipo;
    int quitado;        // the right refused
    bool abre;          // the view opens
    bool grilla;        // its lines show
    bool imprime;       // F2 opens the print
    const char* dicho;  // what the user is told
  } casos[] = {
      {15, 0, true, true, true, ""},
      {15, 51, false, false, false, "Acceso no permitido. comuníquese con el administrador del sistema."},
      {15, 53, true, false, true, ""},
      {15, 54, true, true, false, "Acceso no permitido. comuníquese con el administrador del sistema."},
      {16, 0, true, true, true, ""},
      {16, 61, false, false, false, "Acceso no permitido. comuníquese con el administrador del sistema."},
      {16, 53, true, false, true, ""},
      {16, 63, true, true, false, ""},
  };
  QStringList impresas;
  for (const char* clase : {"Tfimprensamble", "Tfimprdesensamble"})
    kv::registrar_ventana(clase, clase, [&impresas, clase](QWidget*) -> QWidget* {
      impresas << QString(clase) + ":" + fdmInv->id_ensamble + fdmInv->id_desensamble;
      fdmInv->id_ensamble.clear();
      fdmInv->id_desensamble.clear();
      return nullptr;
    });
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipo) + " sin " + std::to_string(c.quitado));
    for (int o : {51, 53, 54, 61, 63}) acceso(o, o != c.quitado);
    impresas.clear();
    e->dialogos.limpiar_registro();
    const bool abre = abrir(c.tipo) != nullptr;
    ASSERT_EQ(abre, c.abre) << mensajes();
    if (abre) {
      EXPECT_EQ(w->findChild<QWidget*>("CajaGrDetentr")->isVisible(), c.grilla);
      EXPECT_TRUE(w->navegador->isVisible());
      QTest::keyClick(w, Qt::Key_F2);
      EXPECT_EQ(impresas.size(), c.imprime ? 1 : 0);
    }
    EXPECT_EQ(e->dialogos.textos(), QString(c.dicho).isEmpty() ? QStringList() : QStringList({c.dicho}));
  }
  e->dialogos.limpiar_registro();
  fdmInv->id_desensamble = "999";
  EXPECT_FALSE(kv::crear_ventana("Tfedtdesensamble"));
  fdmInv->id_ensamble = "999";
  EXPECT_FALSE(kv::crear_ventana("Tfedtensambles"));
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({"No se encuentra el desensamble solicitada", "No se encuentra el ensamble solicitado."}));
}

// A product unit outside its list leaves the unit box empty; three decimals show in the quantities while the footer
// keeps two; the read-only lists change nothing; the cursor leaves the first column; F5 and F11 do nothing.
TEST_F(Ensambles, UnidadDecimalesListasYTeclas) {
  conf("INVENTARIO", "DOCUMENTOS", "NUMERO DE DECIMALES EN CANTIDADES", "3");
  sql("UPDATE ENSAMBLES SET ENSA_UNIDAD = 'CAJX6' WHERE ENSA_ID = 1");
  sql("UPDATE ENSAMBLES_DETALLE SET ESDE_CANT = 8.125 WHERE ENSA_ID = 1 AND ESDE_ITEM = 1");
  ASSERT_TRUE(abrir(15));
  EXPECT_EQ(lista("EENSA_UNIDAD")->currentIndex(), -1);
  EXPECT_EQ(lista("EENSA_UNIDAD")->currentText(), "");
  EXPECT_EQ(celda(0, "ESDE_CANT"), "8.125");
  EXPECT_EQ(w->GrDetentr->suma("ESDE_CANT")->text(), "20.13");
  for (const QString& n : {QString("EENSA_UNIDAD"), QString("ENOMTURNO"), QString("ECampo12")}) {
    ASSERT_TRUE(lista(n)) << n.toStdString();
    EXPECT_FALSE(lista(n)->isEnabled()) << n.toStdString();
  }
  EXPECT_EQ(lista("ECampo12")->currentText(), "") << "Bod. articulos: shows no warehouse";
  EXPECT_GT(lista("ECampo12")->count(), 0);

  w->GrDetentr->setFocus();
  w->GrDetentr->setCurrentIndex(w->GrDetentr->model()->index(1, columna("ESDE_CANT")));
  QTest::keyClick(w->GrDetentr, Qt::Key_Home);
  EXPECT_EQ(w->GrDetentr->currentIndex().column(), columna("BODE_COD")) << "the cursor leaves the first column";

  ServidorHttpsPrueba wms;
  ajuste_wms(wms.url("/ws") + "|bodega|Cl4veWms");
  e->dialogos.limpiar_registro();
  for (Qt::Key k : {Qt::Key_F5, Qt::Key_F11}) QTest::keyClick(w->GrDetentr, k);
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes();
  EXPECT_TRUE(wms.peticiones().empty());
  EXPECT_EQ(comprobantes(15, 1), 0);
  EXPECT_FALSE(w->AdvPanel3->isVisible());

  // Shift+F6 hands the line's article to its additional data.
  QStringList abiertas;
  kv::registrar_ventana("Tfdatosadicart", "Tfdatosadicart", [&abiertas](QWidget*) -> QWidget* {
    abiertas << fdm->codigo_articulo_adic;
    fdm->codigo_articulo_adic.clear();
    return nullptr;
  });
  QTest::keyClick(w->GrDetentr, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(abiertas, QStringList({"1002"}));
}

// "F11:Contabilidad" posts each document on the shared flow: one voucher whose lines balance in both books at the
// components' value (the NIIF book at the NIIF average cost); pressed again it opens the voucher instead of making a
// second; a void document is refused and nothing is posted.
TEST_F(Ensambles, ContabilidadEnAmbosLibros) {
  acceso(31, true);
  sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
      "VALUES ('CAJERO', 'CONTABILIDAD', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  kv::registrar_ventana("Tfcontabiliza", "Contabilización", [](QWidget*) -> QWidget* { return nullptr; });
  QStringList abiertas;
  kv::registrar_ventana("Tfedtmovimien", "Editar comprobantes contables", [&abiertas](QWidget*) -> QWidget* {
    abiertas << "Tfedtmovimien";
    fdmcnt->id_comprobante.clear();
    return nullptr;
  });
  for (int tipo : {15, 16}) {
    SCOPED_TRACE(tipo);
    ASSERT_TRUE(abrir(tipo));
    e->dialogos.limpiar_registro();
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    ASSERT_EQ(comprobantes(tipo, 1), 1) << mensajes();
    for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
      const auto f = kv::filas(fdm->Ketrova,
                               QString("SELECT SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO), COUNT(*) FROM %1 D JOIN "
                                       "COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE "
                                       "E.ENCO_TIPOREF = ? AND E.ENCO_IDREF = 1")
                                   .arg(tabla),
                               {tipo});
      EXPECT_EQ(kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1])) << tabla;
      EXPECT_EQ(f[0][2].toInt(), 2) << tabla;
      if (QString(tabla) == "COMPROBANTE_DETALLE") {
        EXPECT_EQ(kv::decimal_de(f[0][0]), kv::Decimal(tipo == 15 ? 66400 : 16600)) << tabla;
      }
    }
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(comprobantes(tipo, 1), 1);
  }
  EXPECT_EQ(abiertas.size(), 2);

  sql("UPDATE DESENSAMBLES SET DESE_ANULADO = 'S' WHERE DESE_ID = 1");
  sql("UPDATE ENSAMBLES SET ENSA_ANULADO = 'S' WHERE ENSA_ID = 1");
  sql("DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 15");
  ASSERT_TRUE(abrir(15));
  EXPECT_TRUE(w->anulado->isVisible());
  e->dialogos.limpiar_registro();
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Un documento anulado no se contabiliza."}));
  EXPECT_EQ(comprobantes(15, 1), 0);
}

// The views at the main window's size: every text readable, no mnemonic repeated.
TEST_F(Ensambles, VentanasLegibles) {
  for (int tipo : {15, 16}) {
    SCOPED_TRACE(tipo);
    ASSERT_TRUE(abrir(tipo));
    w->resize(1366 - 20, 768 - 120);
    EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
    EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  }
}

// EA 000001 dated 7 March 2026, of an article whose code holds "&", 2.5 baskets, the company a supplier named with
// "&", "+" and "#": the message against golden bytes, `campo3` the warehouse of the line under the cursor (the
// first one fetched, then the one the user moved to, empty without lines). Nothing is stored.
TEST_F(Ensambles, ElMensajeContraLosBytesDeOro) {
  const kv::test::CarpetasAjustes ajustes;  // no separator set: ","
  ServidorHttpsPrueba wms;
  ajuste_wms(wms.url("/ws/Documentos") + "|bodega|Cl4veWms");
  sql("UPDATE ENSAMBLES SET ENSA_FECHA = '2026-03-07', ARTI_COD = 'AN&01', ENSA_CANT = 2.5 WHERE ENSA_ID = 1");
  sql("UPDATE TERCEROS SET TERC_NOM = 'KETROVA & HIJOS + CIA #1', TERC_PROV = 'S', TERC_ESTADO = 'S' "
      "WHERE TERC_NIT = '900123456'");
  sql("UPDATE OR INSERT INTO PROVEEDORES (TERC_NIT) VALUES ('900123456') MATCHING (TERC_NIT)");
  for (int i = 0; i < 3; ++i) wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  ASSERT_TRUE(abrir(15));
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  ASSERT_EQ(wms.peticiones().size(), 1u);
  const auto p = wms.peticiones()[0];
  EXPECT_EQ(p.cuerpo.toStdString(), oro("EA000001_CrearDocumentos.xml").toStdString());
  EXPECT_EQ(p.linea, "POST /ws/Documentos HTTP/1.1");
  EXPECT_EQ(p.cabecera("Authorization"), basica("bodega:Cl4veWms"));
  EXPECT_EQ(p.cabecera("Content-Type"), "application/x-www-form-urlencoded");

  // The cursor on the colas' line (warehouse 02).
  w->GrDetentr->setFocus();
  w->GrDetentr->setCurrentIndex(w->GrDetentr->model()->index(2, columna("ESDE_CANT")));
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  EXPECT_TRUE(wms.peticiones()[1].cuerpo.contains("<campo3>02</campo3>"));
  sql("DELETE FROM ENSAMBLES_DETALLE WHERE ENSA_ID = 1");
  ASSERT_TRUE(abrir(15));
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  EXPECT_TRUE(wms.peticiones()[2].cuerpo.contains("<campo3></campo3> <campo4>00</campo4>"));
  EXPECT_EQ(
      kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT ENSA_CANT FROM ENSAMBLES WHERE ENSA_ID = 1")).toString(),
      "2.5");
}

// The setting under COMPRAS/ORDENES as a table, the secrets of each module: the assembly's account is the purchases'
// ([WMS] "COMPRAS ..."), never the customer orders' or the articles'; a third "|" belongs to the password.
TEST_F(Ensambles, AjusteYSecretosDeCadaModulo) {
  ServidorHttpsPrueba wms;
  const QString url = wms.url("/ws");
  const QString sin_servicio =
      "El ensamble no se envió al WMS: el servicio no está configurado (\"URL WEBSERVICE WMS\" debe tener "
      "dirección|usuario|clave).";
  struct Caso {
    QString ajuste;
    std::vector<std::pair<const char*, QString>> secretos;  // [WMS] key, value
    const char* autorizacion;                               // nullptr: nothing sent
  } casos[] = {
      {url + "|bodega|Cl4ve|Wms", {}, "bodega:Cl4ve|Wms"},
      {url + "|bodega", {}, nullptr},
      {"|bodega|Cl4veWms", {}, nullptr},
      {"", {}, nullptr},
      {"|bodega|", {{"COMPRAS DIRECCION", url}, {"COMPRAS CLAVE", "Cl4veCompras"}}, "bodega:Cl4veCompras"},
      {url + "|bodega|Cl4veWms",
       {{"FACTURACION CLAVE", "Cl4vePedidos"}, {"INVENTARIO CLAVE", "Cl4veArticulos"}, {"COMPRAS USUARIO", "ensam"}},
       "ensam:Cl4veWms"},
      {"", {{"FACTURACION DIRECCION", url}, {"INVENTARIO DIRECCION", url}}, nullptr},
  };
  ASSERT_TRUE(abrir(15));
  size_t enviados = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste.toStdString());
    for (const char* m : {"COMPRAS", "FACTURACION", "INVENTARIO"})
      for (const char* k : {"DIRECCION", "USUARIO", "CLAVE"}) kv::secretos().guardar("WMS", QString(m) + " " + k, {});
    for (const auto& [k, v] : c.secretos) kv::secretos().guardar("WMS", k, v);
    ajuste_wms(c.ajuste);
    if (c.autorizacion) wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
    const QString visto = pulsar_wms();
    if (!c.autorizacion) {
      EXPECT_EQ(visto, sin_servicio);
      EXPECT_EQ(wms.peticiones().size(), enviados);
      continue;
    }
    ASSERT_EQ(wms.peticiones().size(), ++enviados) << visto.toStdString();
    EXPECT_EQ(visto, "Pedido correctamente enviado al WMS");
    EXPECT_EQ(wms.peticiones().back().cabecera("Authorization"), basica(c.autorizacion));
  }
  const QString l = log();
  EXPECT_EQ(l.count("Enviar ENSAMBLE EA000001"), static_cast<int>(enviados));
  for (const char* secreto : {"Cl4veWms", "Cl4veCompras", "Cl4ve|Wms"}) EXPECT_FALSE(l.contains(secreto)) << secreto;
}

// Each answer of the service as the user is told it, a transport failure and a refused TLS peer included, the log of
// each without credentials; a void assembly is not sent, and the user is told.
TEST_F(Ensambles, CadaRespuestaYElRegistroSinCredenciales) {
  ServidorHttpsPrueba wms;
  ajuste_wms(wms.url("/ws") + "|bodega|Cl4veWms");
  ASSERT_TRUE(abrir(15));
  struct Caso {
    ServidorHttpsPrueba::Respuesta respuesta;
    QString visto;
  } casos[] = {
      {{.estado = 201, .cuerpo = "<r><estado>OK</estado></r>"}, "Pedido correctamente enviado al WMS"},
      {{.cuerpo = "<r><estado>OK</estado><mensaje>ya existe</mensaje></r>"}, "Pedido correctamente enviado al WMS"},
      {{.cuerpo = "<r><estado>ERROR</estado><mensaje>Art&#237;culo &quot;5001&quot; sin crear</mensaje></r>"},
       "WMS:Artículo \"5001\" sin crear"},
      {{.cuerpo = "<r>nada</r>"}, "WMS: el servicio no aceptó el ensamble y no dijo por qué."},
      {{.estado = 500, .cuerpo = "<f><mensaje>Documento duplicado</mensaje></f>"}, "Documento duplicado"},
      {{.estado = 401}, "El WMS respondió 401 Unauthorized sin mensaje."},
  };
  for (const Caso& c : casos) {
    wms.responder(c.respuesta);
    EXPECT_EQ(pulsar_wms(), c.visto);
  }
  ServidorHttpsPrueba ajeno(ServidorHttpsPrueba::Certificado::NoConfiable);
  ajuste_wms(ajeno.url("/ws") + "|bodega|Cl4veWms");
  EXPECT_TRUE(pulsar_wms().startsWith("No se pudo enviar el ensamble al WMS: "));
  EXPECT_TRUE(ajeno.peticiones().empty());
  ajuste_wms("http://127.0.0.1:1/ws|bodega|Cl4veWms");
  EXPECT_EQ(pulsar_wms(), "El ensamble no se envió al WMS: la dirección del servicio debe empezar por https://");
  const QString l = log();
  EXPECT_EQ(l.count("Enviar ENSAMBLE EA000001"), static_cast<int>(std::size(casos)) + 2);
  EXPECT_TRUE(l.contains("Request failed: Error: ")) << l.toStdString();
  EXPECT_FALSE(l.contains("Cl4veWms"));
  EXPECT_FALSE(l.contains(QByteArray("bodega:Cl4veWms").toBase64()));

  ajuste_wms(wms.url("/ws") + "|bodega|Cl4veWms");
  sql("UPDATE ENSAMBLES SET ENSA_ANULADO = 'S' WHERE ENSA_ID = 1");
  ASSERT_TRUE(abrir(15));
  const size_t antes = wms.peticiones().size();
  EXPECT_EQ(pulsar_wms(), "El ensamble está anulado: no se envía al WMS.");
  EXPECT_EQ(wms.peticiones().size(), antes);
}

class EnsamblesServidor : public Ensambles {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    Ensambles::SetUp();
  }
};

// Two desks post the assembly at once: the other desk's posting holds it while this one presses the button; this
// desk waits, is told which voucher the other made, and the assembly keeps one voucher.
TEST_F(EnsamblesServidor, DosEquiposContabilizanUnEnsamble) {
  ASSERT_TRUE(abrir(15));
  const int interfaz =
      kv::valor_unico(fdm->Ketrova, "SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 15").toInt();
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_ENSAMBLE(1, ?)", {interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  kv::valor_unico(*t, "SELECT NERRORES FROM CONTABIL_ENSAMBLE_NIIF(1, ?, ?)", {interfaz, idcnt});
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  confirma.join();
  EXPECT_EQ(comprobantes(15, 1), 1);
  const QStringList m = e->dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith("El ensamble ya fue contabilizado desde otro equipo: comprobante "))
      << m[0].toStdString();
}

}  // namespace
