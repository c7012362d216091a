// The purchase invoice view (Tfconsfactcomp) on the demo's invoices, opened as a user opens it (the article's
// movements or a sales invoice's cross-references, F4) and driven by keys: header, flags, lines with their sums and
// the columns the settings show, the computed amounts ("Suma Mercancía:", "Neto a pagar:", "Total Costoneg",
// "Ult.Costo:"), "ID:… Registro: ", the line panel of F5, the hand-overs of F2, F9, F12 and Shift+F6, F11 posting
// or opening the voucher with a failure at each step and two desks at once, the refusals, and the window at the
// counter's screen size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/registro.h"
#include "sales/crucesdoc.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/servidor_https.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class VistaCompra : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_purchasing();
    kv::registrar_ventanas_sales();
  }
  void TearDown() override {
    kv::antes_de_paso_vista() = {};
    delete w.data();
  }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  // The view through the registry, as an opener makes it.
  Tfconsfactcomp* abrir(const QString& id) {
    delete w.data();
    fdmfact->id_factura = id;
    w = qobject_cast<Tfconsfactcomp*>(kv::crear_ventana("Tfconsfactcomp"));
    EXPECT_TRUE(fdmfact->id_factura.isEmpty()) << "the opening always clears the hand-over";
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  int columna(const QString& campo) const { return w->CEntradaDet->nombres_campos().indexOf(campo); }
  QString celda(int fila, const QString& campo) {
    return w->GrDetentr->model()->index(fila, columna(campo)).data().toString();
  }
  QString campo(const QString& titulo) const {
    const auto& d = w->documento();
    for (size_t i = 0; i < d.encabezado.size(); ++i)
      if (d.encabezado[i].titulo == titulo) return w->campos[i]->text();
    for (size_t i = 0; i < d.totales.size(); ++i)
      if (d.totales[i].titulo == titulo) return w->totales[i]->text();
    ADD_FAILURE() << titulo.toStdString();
    return {};
  }
  int comprobantes(int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 21 AND ENCO_IDREF = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<Tfconsfactcomp> w;
};

// The cola's movements list its purchase FC 000101; F4 on it opens the purchase invoice view on it.
TEST_F(VistaCompra, SeAbreDesdeLosMovimientosDelArticulo) {
  fdm->codigo_articulo = "2001";
  fdm->fecha_inicial = QDate::currentDate().addDays(-90).toString("yyyy/MM/dd");
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->show();
  QTest::keyClick(mov->DBGrid1, Qt::Key_F5);
  int fila = -1;
  for (int r = 0; r < mov->CMovarti->registros(); ++r)
    if (kv::texto_valor(mov->CMovarti->valor(r, "TIPODOC")).trimmed() == "FACTCOMP") fila = r;
  QStringList tipos;
  for (int r = 0; r < mov->CMovarti->registros(); ++r) tipos << kv::texto_valor(mov->CMovarti->valor(r, "TIPODOC"));
  ASSERT_GE(fila, 0) << tipos.join(",").toStdString();
  mov->CMovarti->ir_a(fila);
  QTest::keyClick(mov->DBGrid1, Qt::Key_F4);
  const auto vistas = mov->findChildren<Tfconsfactcomp*>();
  ASSERT_EQ(vistas.size(), 1) << mensajes();
  EXPECT_EQ(vistas[0]->windowTitle(), "Consulta factura de compra");
  EXPECT_EQ(vistas[0]->campos[0]->text(), "FC 000101");
  delete mov.data();
}

// The cross-references of invoice FE 00030001 name the purchases FC 000101 and FC 000102; F4 on each opens the
// purchase invoice view on it.
TEST_F(VistaCompra, SeAbreDesdeLosCrucesDeLaFactura) {
  fdm->tipo_doc = "31";
  fdm->id_doc = "64";
  QPointer<Tfcrucesdoc> cruces = qobject_cast<Tfcrucesdoc*>(kv::crear_ventana("Tfcrucesdoc"));
  ASSERT_TRUE(cruces) << mensajes();
  cruces->show();
  kv::ClientDataSet* ds = cruces->CCrucesdoc;
  QStringList vistos;
  for (int r = 0; r < ds->registros(); ++r) {
    ds->ir_a(r);
    // The supplier notes crossed with the invoice open their own views.
    if (ds->valor("TIPODES").toInt() != 21) continue;
    const QString numero =
        kv::texto_valor(ds->valor("PREFIJO")).trimmed() + " " + kv::texto_valor(ds->valor("NUMERO")).trimmed();
    SCOPED_TRACE(numero.toStdString());
    QTest::keyClick(cruces, Qt::Key_F4);
    const auto vistas = cruces->findChildren<Tfconsfactcomp*>();
    ASSERT_EQ(vistas.size(), 1) << mensajes();
    EXPECT_EQ(vistas[0]->campos[0]->text(), numero);
    vistos << numero;
    delete vistas[0];
  }
  vistos.sort();
  EXPECT_EQ(vistos, QStringList({"FC 000101", "FC 000102"}));
  delete cruces.data();
}

// FC 000101: the header, the flags, the lines with the columns the demo's settings show and their sums, the two
// computed amounts, "ID:1 Registro: ...-ADMIN", the supplier's observation, "Ult.Costo:" of the current line.
TEST_F(VistaCompra, EncabezadoLineasYTotales) {
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_EQ(campo("Número:"), "FC 000101");
  EXPECT_EQ(campo("Proveedor:"), "900111222 DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_EQ(campo("N. proveedor:"), "DB-88123");
  EXPECT_EQ(campo("Bodega:"), "BODEGA PRINCIPAL");
  EXPECT_TRUE(campo("CUDS:").startsWith("5f2c8a61"));
  EXPECT_EQ(campo("Suma Mercancía:"), "373,920.00");
  EXPECT_EQ(campo("I. V. A."), "71,044.80");
  EXPECT_EQ(campo("Ret. Fuente:"), "9,348.00");
  EXPECT_EQ(campo("% :"), "0.00") << "the first '% :' is the prompt-payment discount's";
  EXPECT_EQ(campo("T O T A L :"), "444,964.80");
  EXPECT_EQ(campo("Neto a pagar:"), "435,616.80");
  EXPECT_FALSE(w->CImptos->isChecked());
  for (QCheckBox* c : w->casillas) EXPECT_FALSE(c->isEnabled()) << c->text().toStdString();
  EXPECT_EQ(w->GrDetentr->suma("FCDE_TOTAL")->text(), "444,964.80");
  EXPECT_EQ(w->GrDetentr->suma("SUBTOTAL")->text(), "373,920.00");
  EXPECT_EQ(w->GrDetentr->suma("FCDE_CANT")->text(), "264.00");
  // The calculated subtotal stands where the grid lists it, between the negotiated cost and the VAT type.
  const QHeaderView* cab = w->GrDetentr->horizontalHeader();
  EXPECT_EQ(cab->visualIndex(columna("SUBTOTAL")), cab->visualIndex(columna("FCDE_COSTONEG")) + 1);
  EXPECT_EQ(cab->visualIndex(columna("FCDE_TIVA")), cab->visualIndex(columna("SUBTOTAL")) + 1);
  EXPECT_EQ(celda(1, "BODE_COD"), "02");
  EXPECT_EQ(celda(2, "FCDE_CODPROV"), "AGUA-600");
  EXPECT_TRUE(w->GrDetentr->isColumnHidden(columna("FCDE_DTO1")));
  EXPECT_TRUE(w->GrDetentr->isColumnHidden(columna("FCDE_STAND")));
  EXPECT_FALSE(w->GrDetentr->isColumnHidden(columna("LOTE_VENCE")));
  EXPECT_TRUE(w->LabAudit->text().startsWith("ID:1 Registro: ")) << w->LabAudit->text().toStdString();
  EXPECT_TRUE(w->LabAudit->text().endsWith("-ADMIN")) << w->LabAudit->text().toStdString();
  EXPECT_TRUE(w->EObs->toPlainText().startsWith("Entregado en dos bodegas"));
  EXPECT_EQ(w->LRef->text(), "Ult.Costo:");
  // The first cost of the cola from the day before the invoice on: the invoice's own, after the opening entry's.
  EXPECT_EQ(w->ERef->text(), "1,520.00");
  EXPECT_EQ(w->LDescripcion->text(), "GASEOSA COLA X 400 ML");
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "compraFC000101");
  EXPECT_FALSE(w->GrDetentr->Imprimir1->isVisible()) << "the grid's pop-up menu prints nothing";
  EXPECT_TRUE(w->AdvGlowButton1->isVisible()) << "Replica Inv";
  EXPECT_TRUE(w->boton("AdvGlowButton5")->isVisible()) << "Almera with the demo's settings";
}

// "Total Costoneg": quantity by negotiated cost, with the VAT and the consumption tax when the prices carry no taxes;
// each column shows by its own setting of COMPRAS; Almera needs both its settings.
TEST_F(VistaCompra, CostoNegociadoColumnasYAlmera) {
  kv::ejecutar(fdm->Ketrova,
               "UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_CONSUMO = 100 WHERE FACO_ID = 1 AND FCDE_ITEM = 1");
  for (const auto& [imptos, esperado] : {std::pair{"N", "212,872.00"}, {"S", "178,800.00"}}) {
    SCOPED_TRACE(imptos);
    kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS_COMPRA SET FACO_IMPTOS = ? WHERE FACO_ID = 1", {imptos});
    ASSERT_TRUE(abrir("1"));
    EXPECT_EQ(celda(0, "TOTCOSTONEG"), esperado);
    EXPECT_EQ(w->CImptos->isChecked(), QString(imptos) == "S");
  }
  struct Caso {
    const char* categoria;
    const char* clave;
    QStringList columnas;
  } casos[] = {
      {"DOCUMENTOS", "PERMITIR VER DESCRIPCION DEL ARTICULO EN LA GRILLA", {"FCDE_DESC"}},
      {"DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
      {"DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"FCDE_LOTE", "LOTE_VENCE"}},
      {"FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES", {"FCDE_DTO1", "FCDE_DTO2", "FCDE_DTO3"}},
      {"FACTURAS", "VER COLUMNA DEL STAND POR ARTICULO", {"FCDE_STAND"}},
      {"FACTURAS", "VER COLUMNA DEL CODIGO DEL PROVEEDOR DEL ARTICULO", {"FCDE_CODPROV"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    for (const char* valor : {"SI", "NO"}) {
      conf("COMPRAS", c.categoria, c.clave, valor);
      ASSERT_TRUE(abrir("1"));
      for (const QString& col : c.columnas)
        EXPECT_EQ(w->GrDetentr->isColumnHidden(columna(col)), QString(valor) != "SI") << col.toStdString() << valor;
    }
  }
  // Opening the view moves nothing and says nothing: the demo's key stands in the setting, where the button finds
  // it; without a key anywhere the button hides; the secrets' key goes before the setting's.
  EXPECT_EQ(kv::secretos().valor("ALMERA", "API KEY COMPRAS/FACTURAS"), "");
  EXPECT_EQ(fdm->configuracion_o_defecto("COMPRAS", "FACTURAS", "API KEY ALMERA", "x"), "demo-almera");
  EXPECT_FALSE(fdm->barra()->texto().contains("secretos")) << fdm->barra()->texto().toStdString();
  conf("COMPRAS", "FACTURAS", "URL WEBSERVICE ALMERA", "https://almera.example.co");
  conf("COMPRAS", "FACTURAS", "API KEY ALMERA", "");
  ASSERT_TRUE(abrir("1"));
  EXPECT_FALSE(w->boton("AdvGlowButton5")->isVisible());
  conf("COMPRAS", "FACTURAS", "API KEY ALMERA", "k-1");
  ASSERT_TRUE(abrir("1"));
  EXPECT_TRUE(w->boton("AdvGlowButton5")->isVisible());
  EXPECT_EQ(kv::secretos().valor("ALMERA", "API KEY COMPRAS/FACTURAS"), "");
  EXPECT_EQ(fdm->configuracion_o_defecto("COMPRAS", "FACTURAS", "API KEY ALMERA", "x"), "k-1");
  conf("COMPRAS", "FACTURAS", "API KEY ALMERA", "");
  kv::secretos().guardar("ALMERA", "API KEY COMPRAS/FACTURAS", "k-2");
  ASSERT_TRUE(abrir("1"));
  EXPECT_TRUE(w->boton("AdvGlowButton5")->isVisible());
}

// F5 shows the line panel with its first box in focus, F2 there closes it without printing; F2 on the lines hands the
// invoice to its print; F9 the labels, F12 the notes of type 21, Shift+F6 the article's additional data, each window
// (a stand-in here that records what it is handed) given its document or article; nothing of the invoice is stored.
TEST_F(VistaCompra, TeclasPanelYEntregas) {
  ASSERT_TRUE(abrir("1"));
  w->CEntradaDet->ir_a(2);
  QTest::keyClick(w->GrDetentr, Qt::Key_F5);
  ASSERT_TRUE(w->PanelLinea->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w->campos_linea.front());
  QStringList panel;
  for (QLineEdit* c : w->campos_linea) panel << c->text();
  EXPECT_EQ(panel, QStringList({"BODEGA NORTE", "",
                                "Dos pacas llegaron con el plástico roto; se revisaron las "
                                "botellas.",
                                "", "", "AGUA-600"}));
  for (QLineEdit* c : w->campos_linea) EXPECT_TRUE(c->isReadOnly());

  QStringList abiertas;
  for (const char* clase : {"Tfdatosadicart", "Tfimprfacturac", "Tfimprarticulo", "Tfnotasdoc"})
    kv::registrar_ventana(clase, clase, [&abiertas, clase](QWidget*) -> QWidget* {
      abiertas << QString(clase) + ":" + fdm->codigo_articulo_adic + fdmcmp->id_factura_impr + fdm->tipo_doc +
                      fdm->id_doc;
      fdm->codigo_articulo_adic.clear();
      fdmcmp->id_factura_impr.clear();
      fdm->tipo_doc.clear();
      fdm->id_doc.clear();
      return nullptr;
    });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  EXPECT_FALSE(w->PanelLinea->isVisible());
  EXPECT_TRUE(abiertas.isEmpty()) << "F2 in the panel does not print";
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  QTest::keyClick(w->GrDetentr, Qt::Key_F9);
  QTest::keyClick(w->GrDetentr, Qt::Key_F12);
  QTest::keyClick(w->GrDetentr, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(abiertas, QStringList({"Tfimprfacturac:1", "Tfimprarticulo:1", "Tfnotasdoc:211", "Tfdatosadicart:2002"}));
  // "Replica Cmp" copies the invoice into the related companies of its prefix: one that cannot be reached is queued
  // under "C" and said.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_SERVIDOR, RPCM_PREDDES) VALUES ('ZZ9', 'FC', ?, "
               "'FZ')",
               {e->inst.directorio()});
  e->dialogos.limpiar_registro();
  QTest::mouseClick(w->boton("ReplicaCmp"), Qt::LeftButton);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT RPAE_TIPO || ARTI_COD FROM REPLICA_ARTICULO_ESTADO WHERE RPAE_CIA = "
                            "'ZZ9'")
                .toString(),
            "CFC000101");
  ASSERT_EQ(e->dialogos.textos().size(), 1);
  EXPECT_TRUE(e->dialogos.textos()[0].startsWith("No se pudo entablar la conexión con "))
      << e->dialogos.textos()[0].toStdString();
  delete w.data();
  EXPECT_EQ(
      kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 21 AND AUDI_OPER = 'U'").toInt(),
      0);
}

// The refusals of the opening; a cancelled invoice shows its stamp and reason, its posting button is off and F11
// refuses it with nothing posted.
TEST_F(VistaCompra, RechazosYAnulada) {
  fdmfact->id_factura = "999";
  EXPECT_FALSE(kv::crear_ventana("Tfconsfactcomp"));
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());
  EXPECT_EQ(e->dialogos.textos(), QStringList({"No se encontró la factura indicada."}));
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'COMPRAS'");
  e->dialogos.limpiar_registro();
  fdmfact->id_factura = "1";
  EXPECT_FALSE(kv::crear_ventana("Tfconsfactcomp"));
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', 'COMPRAS', "
               "21, 'S')");

  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS_COMPRA SET FACO_ANULADO = 'S' WHERE FACO_ID = 3");
  kv::ejecutar(fdm->Ketrova,
               "UPDATE AUDITORIA SET AUDI_RAZON = 'FACTURA DUPLICADA' WHERE TIDO_COD = 21 AND AUDI_IDDOC = 3 AND "
               "AUDI_OPER = 'A'");
  ASSERT_TRUE(abrir("3"));
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_TRUE(w->Label40->text().startsWith("FACTURA DUPLICADA. Anulado por:")) << w->Label40->text().toStdString();
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Un documento anulado no se contabiliza."}));
  EXPECT_EQ(comprobantes(3), 0);
}

// F11 stopped at each step of the flow leaves FC 000101 without voucher; the next F11 posts it whole, with its entry
// balanced in both books (the review window saves it). On FC 000102, posted in the demo, F11 opens its voucher.
TEST_F(VistaCompra, F11FallandoEnCadaPasoYLuegoEntero) {
  kv::ejecutar(fdm->Ketrova, "UPDATE INTERFAZ_COMPRAS SET INCO_REVISAR = 'S'");
  // The review window, saved, wherever the flow reaches it.
  const auto revisar = [this] {
    e->dialogos.al_ejecutar([](QDialog* d) {
      auto* r = qobject_cast<Tfcontabiliza*>(d);
      if (!r) r = d->findChild<Tfcontabiliza*>();
      if (!r) return int(QDialog::Rejected);
      r->BitBtn1->click();
      return d->result();
    });
  };
  ASSERT_TRUE(abrir("1"));
  for (const QString paso : {"comprobante", "interfaz", "contabilice", "revision", "pendiente"}) {
    SCOPED_TRACE(paso.toStdString());
    kv::antes_de_paso_vista() = [paso](const QString& p) {
      if (p == paso) throw std::runtime_error("corte en " + p.toStdString());
    };
    if (paso == "pendiente") revisar();
    QTest::keyClick(w->GrDetentr, Qt::Key_F11);
    EXPECT_EQ(comprobantes(1), 0);
  }
  kv::antes_de_paso_vista() = {};
  e->dialogos.limpiar_registro();
  revisar();
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  ASSERT_EQ(comprobantes(1), 1) << mensajes() << " " << fdm->barra()->texto().toStdString();
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    const auto s =
        kv::filas(fdm->Ketrova, QString("SELECT SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO), COUNT(*) FROM %1 D JOIN "
                                        "COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE "
                                        "E.ENCO_TIPOREF = 21 AND E.ENCO_IDREF = 1")
                                    .arg(tabla));
    EXPECT_EQ(kv::decimal_de(s[0][0]), *kv::Decimal::parse("444964.80")) << tabla;
    EXPECT_EQ(kv::decimal_de(s[0][1]), *kv::Decimal::parse("444964.80")) << tabla;
    EXPECT_EQ(s[0][2].toInt(), 4) << tabla << ": inventory, VAT, withholding, supplier";
  }

  QStringList abiertas;
  kv::registrar_ventana("Tfedtmovimien", "Editar comprobantes contables", [&abiertas](QWidget*) -> QWidget* {
    abiertas << "Tfedtmovimien:" + fdmcnt->id_comprobante;
    fdmcnt->id_comprobante.clear();
    return nullptr;
  });
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', "
               "'CONTABILIDAD', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  ASSERT_TRUE(abrir("2"));
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  ASSERT_EQ(abiertas.size(), 1) << mensajes();
  EXPECT_EQ(comprobantes(2), 1);
}

// F11 without an interface for the prefix names it; no voucher.
TEST_F(VistaCompra, F11SinInterfaz) {
  kv::ejecutar(fdm->Ketrova, "DELETE FROM INTERFAZ_COMPRAS");
  ASSERT_TRUE(abrir("1"));
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({"No se han definido interfaces para el tipo FACTCOMP con prefijo FC. No podrá "
                         "grabar hasta no definirla."}));
  EXPECT_EQ(comprobantes(1), 0);
}

// The view at the main window's size: every text readable, no mnemonic repeated, the lines in sight.
TEST_F(VistaCompra, VentanaLegible) {
  ASSERT_TRUE(abrir("1"));
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_GE(w->GrDetentr->viewport()->height(), 3 * w->GrDetentr->verticalHeader()->defaultSectionSize());
}

class VistaCompraServidor : public VistaCompra {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    VistaCompra::SetUp();
  }
};

// Two desks press F11 on FC 000101 at once: this desk waits for the other's posting, is told which voucher it made,
// and the invoice keeps one voucher.
TEST_F(VistaCompraServidor, F11EnDosEquiposDejaUnComprobante) {
  ASSERT_TRUE(abrir("1"));
  const int interfaz =
      kv::valor_unico(fdm->Ketrova, "SELECT INCO_ID FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 21").toInt();
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_FACTCOMP(1, ?)", {interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  kv::valor_unico(*t, "SELECT NERRORES FROM CONTABIL_FACTCOMP_NIIF(1, ?, ?)", {interfaz, idcnt});
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(1), 1);
  QStringList m;
  for (const auto& i : e->dialogos.registro())
    if (i.tipo != "ejecutar") m << i.texto;
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString() << mensajes();
  EXPECT_TRUE(m[0].startsWith("La factura de compra ya fue contabilizada desde otro equipo: comprobante "))
      << m[0].toStdString();
}

}  // namespace

namespace {

// "Almera" on FC 000101 against the local HTTPS test server: a failed upload says the answer and stores nothing; the
// next click logs in again and uploads the record (golden bytes: the invoice's fields, its amounts with "," and no
// grouping), keeps the service's code and says nothing; a third click says the code and sends nothing. An invoice
// without its supplier movement is refused before any request. The log is "Compras/LOGRESTALM.TXT". On the demo's
// settings the log-in fails.
TEST_F(VistaCompra, AlmeraCargaUnaVezYGuardaElCodigo) {
  // The demo as shipped: its service's loopback port answers nothing, so the log-in fails and nothing is kept.
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(w->boton("AdvGlowButton5"), Qt::LeftButton);
  ASSERT_EQ(e->dialogos.textos().size(), 1);
  EXPECT_TRUE(e->dialogos.textos()[0].startsWith("Login error:")) << mensajes();
  e->dialogos.limpiar_registro();
  kv::test::ServidorHttpsPrueba servidor;
  kv::test::instalar_ca(e->inst.directorio());
  conf("COMPRAS", "FACTURAS", "URL WEBSERVICE ALMERA", servidor.url("/api/"));
  conf("COMPRAS", "FACTURAS", "API KEY ALMERA", "k-1");
  kv::secretos().guardar("ALMERA", "USUARIO", "compras.caja");
  kv::secretos().guardar("ALMERA", "CLAVE", "clave-almera-3310");
  kv::secretos().guardar("ALMERA", "INSTANCIA", "ketrova-demo");
  auto codigo = [] {
    return kv::texto_valor(kv::valor_unico(
        fdm->Ketrova, "SELECT MVPR_CODEALM FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 21 AND MVPR_IDREF = 1"));
  };
  const auto json = [](const QByteArray& cuerpo, int estado = 200) {
    return kv::test::ServidorHttpsPrueba::Respuesta{
        .estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  };
  ASSERT_TRUE(abrir("1")) << mensajes();
  QPushButton* almera = w->boton("AdvGlowButton5");
  ASSERT_TRUE(almera->isVisible());

  servidor.responder(json(R"({"status":true,"jwt":"jwt-uno-5f1a"})"));
  servidor.responder(json(R"({"status":false,"message":"campo"})"));
  QTest::mouseClick(almera, Qt::LeftButton);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({R"(Error actualizando el documento {"status":false,"message":"campo"})"}));
  EXPECT_EQ(codigo(), "");

  e->dialogos.limpiar_registro();
  servidor.responder(json(R"({"status":true,"jwt":"jwt-dos-88b2"})"));
  servidor.responder(json(R"({"status":true,"code":"ALM-5531"})", 201));
  QTest::mouseClick(almera, Qt::LeftButton);
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes();
  EXPECT_EQ(codigo(), "ALM-5531");
  const auto p = servidor.peticiones();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_TRUE(p[2].cabecera("Content-Type").startsWith("multipart/form-data; boundary=")) << "logs in again";
  EXPECT_EQ(p[3].cabecera("Authorization"), "Bearer jwt-dos-88b2");
  QFile oro(KV_SOURCE_DIR "/tests/purchasing/oro/almera_FC000101.txt");
  ASSERT_TRUE(oro.open(QIODevice::ReadOnly));
  EXPECT_EQ(p[3].cuerpo, oro.readAll()) << p[3].cuerpo.toStdString();
  EXPECT_EQ(p[3].cuerpo, p[1].cuerpo) << "the same record both times";

  e->dialogos.limpiar_registro();
  QTest::mouseClick(almera, Qt::LeftButton);
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Documento previamente cargado con el código: ALM-5531"}));
  EXPECT_EQ(servidor.peticiones().size(), 4u);

  // A code longer than the column holds is said and not kept.
  const QString largo(61, 'A');
  ASSERT_TRUE(abrir("2")) << mensajes();
  e->dialogos.limpiar_registro();
  servidor.responder(json(R"({"status":true,"jwt":"jwt-tres-1c2d"})"));
  servidor.responder(json(R"({"status":true,"code":")" + largo.toUtf8() + R"("})"));
  QTest::mouseClick(w->boton("AdvGlowButton5"), Qt::LeftButton);
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Almera cargó el documento con el código " + largo +
                                               ", pero no se pudo guardar en la factura."}));
  EXPECT_EQ(
      kv::texto_valor(kv::valor_unico(
          fdm->Ketrova, "SELECT MVPR_CODEALM FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 21 AND MVPR_IDREF = 2")),
      "");

  kv::ejecutar(fdm->Ketrova, "DELETE FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 21 AND MVPR_IDREF = 3");
  ASSERT_TRUE(abrir("3")) << mensajes();
  e->dialogos.limpiar_registro();
  QTest::mouseClick(w->boton("AdvGlowButton5"), Qt::LeftButton);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({"La factura no tiene su movimiento de proveedor: no se puede cargar en Almera."}));
  EXPECT_EQ(servidor.peticiones().size(), 6u);
  QFile log(e->inst.directorio() + "/Compras/LOGRESTALM.TXT");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray texto = log.readAll();
  EXPECT_EQ(texto.count("Login Almera \r\n"), 4);
  EXPECT_EQ(texto.count("Cargo Almera \r\n"), 3);
  for (const char* secreto : {"clave-almera-3310", "jwt-dos-88b2", "apikey=k-1"}) EXPECT_FALSE(texto.contains(secreto));
}

}  // namespace
