// "Revision Precios Compras" over the supplier delivery note view and the purchase invoice view, driven by the
// views' F10 buttons, the panel's boxes, its grid's keys and its buttons: the percent rule, the rows for a list, the
// lists of a branch, the store (numbers, lines, a second accept, a failure at each step), a revision left unfinished
// discarded or taken up, and on the server two desks and the push to two replicas with a third one unreachable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/revision_precios.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/consremiprov.h"
#include "purchasing/registro.h"
#include "purchasing/revision_precios.h"
#include "tests/support/entorno.h"
#include "ui/grilla_edicion.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::PanelRevisionPrecios;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

TEST(PorcentajeRevision, MargenYUtilidad) {
  struct Caso {
    bool utilidad;
    int costo, nuevo;
    std::optional<Decimal> porcentaje;
  } casos[] = {
      {true, 100, 125, Decimal(25)},   // mark-up on the cost
      {false, 100, 125, Decimal(20)},  // margin on the new price
      {true, 0, 125, std::nullopt},    // no cost: the percent stays
      {false, 100, 0, std::nullopt},   // no new price: the percent stays
      {false, 0, 125, Decimal(100)},  {true, 300, 100, *Decimal::parse("-66.6667")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.utilidad << " " << c.costo << " " << c.nuevo);
    EXPECT_EQ(kv::porcentaje_revision(c.utilidad, Decimal(c.costo), Decimal(c.nuevo)), c.porcentaje);
  }
}

namespace {

class RevisionPreciosCompras : public ::testing::Test {
 protected:
  virtual InstalacionPrueba::Modo modo() const { return InstalacionPrueba::Modo::Embebido; }
  void SetUp() override {
    if (modo() == InstalacionPrueba::Modo::Servidor) KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(modo());
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_purchasing();
  }
  void TearDown() override {
    if (e) fdmfact->antes_de_paso_revision = nullptr;
    delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QVariant uno(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p); }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  // The note's view, as its openers open it, and its F10.
  PanelRevisionPrecios* f10_remision(const QString& id) {
    delete w.data();
    fdmfact->id_remision = id;
    auto* v = qobject_cast<Tfconsremiprov*>(kv::crear_ventana("Tfconsremiprov"));
    w = v;
    if (!v) return nullptr;
    mostrar();
    QTest::mouseClick(v->boton("AdvGlowButton2"), Qt::LeftButton);
    return v->revision_precios;
  }
  PanelRevisionPrecios* f10_factura(const QString& id) {
    delete w.data();
    fdmfact->id_factura = id;
    auto* v = qobject_cast<Tfconsfactcomp*>(kv::crear_ventana("Tfconsfactcomp"));
    w = v;
    if (!v) return nullptr;
    mostrar();
    QTest::mouseClick(v->boton("AdvGlowButton2"), Qt::LeftButton);
    return v->revision_precios;
  }
  void mostrar() {
    w->resize(1300, 700);
    w->show();
    QApplication::setActiveWindow(w);
  }
  // Types over a cell of the panel's grid, ending with Enter.
  void celda(PanelRevisionPrecios* p, int fila, const QString& campo, const QString& texto) {
    kv::GrillaEdicion* g = p->Grilla;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  QString fila(PanelRevisionPrecios* p, int i, const char* campo) {
    return kv::texto_valor(p->CReviprecio->valor(i, campo)).trimmed();
  }
  // Stored revisions: prefix, number, list, cancelled, and their lines (article old new).
  QStringList revisiones() {
    QStringList r;
    for (const auto& f : kv::filas(fdm->Ketrova,
                                   "SELECT RVPR_ID, RVPR_PREF, RVPR_NUMERO, RVPR_LISTA, RVPR_ANULADO FROM "
                                   "REVISION_PRECIOS ORDER BY RVPR_NUMERO, RVPR_ID")) {
      QString t = QString("%1 %2 L%3 %4")
                      .arg(f[1].toString().trimmed(), f[2].toString().trimmed(), f[3].toString(), f[4].toString());
      for (const auto& l : kv::filas(fdm->Ketrova,
                                     "SELECT RVPD_ITEM, ARTI_COD, RVPD_PRVIEJO, RVPR_PRNUEVO FROM REVPRECIOS_DETALLE "
                                     "WHERE RVPR_ID = ? ORDER BY RVPD_ITEM",
                                     {f[0]}))
        t += QString(" [%1 %2 %3]").arg(l[0].toString(), l[1].toString().trimmed(), kv::decimal_de(l[3]).toString(2));
      r << t;
    }
    return r;
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  std::unique_ptr<Entorno> e;
  QPointer<QWidget> w;
};

}  // namespace

// The demo's RP 000001 as shipped: a row per line (its one article twice) with the database's proposal for the first
// list; "Nuevo" typed gives the percent, "Cambiar" ticks the row; "F2:Aceptar" stores RV 000001 with that row alone and
// hides the panel, a second accept stores RV 000002 (a revision of its own), and no price of this company moves.
TEST_F(RevisionPreciosCompras, NotaDelDemoDosAceptaciones) {
  PanelRevisionPrecios* p = f10_remision("1");
  ASSERT_TRUE(p) << mensajes();
  ASSERT_TRUE(p->isVisible()) << mensajes();
  EXPECT_EQ(p->CListas->currentText(), "GENERAL");
  EXPECT_EQ(p->CPrefijo->currentText(), "RV");
  EXPECT_EQ(p->ENumero->text(), "000001");
  EXPECT_FALSE(p->CPrefijo->isEnabled()) << "one prefix";
  EXPECT_TRUE(p->CIva->isChecked()) << "GENERAL carries VAT";
  ASSERT_EQ(p->CReviprecio->registros(), 2);
  const QVariant fijo = uno("SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = '3001' AND LIPR_COD = 1");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fila(p, i, "ARTICULO"), "3001");
    EXPECT_EQ(kv::decimal_de(p->CReviprecio->valor(i, "FIJO")), kv::decimal_de(fijo));
    EXPECT_EQ(fila(p, i, "OK"), "N");
  }
  EXPECT_EQ(kv::decimal_de(p->CReviprecio->valor(0, "DIFER")),
            kv::decimal_de(p->CReviprecio->valor(0, "SUGERIDO")) - kv::decimal_de(fijo));
  const QString antes = uno("SELECT LIST(PRAR_FIJO) FROM PRECIOS_ARTICULO WHERE ARTI_COD = '3001'").toString();

  const Decimal costo = kv::decimal_de(p->CReviprecio->valor(1, "COSTO"));
  ASSERT_FALSE(costo.esCero());
  celda(p, 1, "NUEVO", "2600");
  celda(p, 1, "OK", "s");
  EXPECT_EQ(kv::decimal_de(p->CReviprecio->valor(1, "PORC")), *kv::porcentaje_revision(false, costo, Decimal(2600)));
  e->dialogos.limpiar_registro();
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_FALSE(p->isVisible()) << mensajes();
  EXPECT_EQ(revisiones(), QStringList({"RV 000001 L1 N [1 3001 2600.00]"}));
  EXPECT_EQ(uno("SELECT RVPR_USUARIO || RVPR_CONFIRMA || RVPR_NUMOK FROM REVISION_PRECIOS").toString(), "CAJERONS");

  // Opened again: the panel as it was left, the next number proposed; accepting again is another revision.
  QTest::mouseClick(static_cast<Tfconsremiprov*>(w.data())->boton("AdvGlowButton2"), Qt::LeftButton);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(fila(p, 1, "NUEVO"), "2600");
  EXPECT_EQ(p->ENumero->text(), "000002");
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_EQ(revisiones(), QStringList({"RV 000001 L1 N [1 3001 2600.00]", "RV 000002 L1 N [1 3001 2600.00]"}));
  EXPECT_EQ(uno("SELECT LIST(PRAR_FIJO) FROM PRECIOS_ARTICULO WHERE ARTI_COD = '3001'").toString(), antes);
  EXPECT_EQ(e->dialogos.textos(), QStringList()) << "the store says nothing";

  // A number typed over the proposal is kept, and refused in words when it is taken.
  QTest::mouseClick(static_cast<Tfconsremiprov*>(w.data())->boton("AdvGlowButton2"), Qt::LeftButton);
  p->ENumero->selectAll();
  QTest::keyClicks(p->ENumero, "000001");
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({"La revisión de precios RV 000001 ya existe: escriba otro número o deje el que propone el "
                         "prefijo."}));
  EXPECT_TRUE(p->isVisible());
  p->ENumero->selectAll();
  QTest::keyClicks(p->ENumero, "000050");
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_EQ(revisiones().value(2).left(9), "RV 000050");
}

// The list box: the change the new revision's defaults make only shows the list's percentages; choosing another list
// builds the rows again for it, and the revision names the list chosen. Esc:Cancelar only hides the panel.
TEST_F(RevisionPreciosCompras, CambioDeListaReconstruye) {
  sql("UPDATE OR INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO) VALUES ('3001', 2, 1999) "
      "MATCHING (ARTI_COD, LIPR_COD)");
  sql("UPDATE LISTA_PRECIOS SET LIPR_UTIL = 30, LIPR_MARGEN = 12, LIPR_MODIF = 'N' WHERE LIPR_COD = 2");
  PanelRevisionPrecios* p = f10_remision("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  celda(p, 0, "OK", "S");
  p->CListas->setCurrentIndex(p->CListas->findData(2));
  EXPECT_EQ(p->EUtilidad->text(), "30.00");
  EXPECT_EQ(p->EMargen->text(), "12.00");
  EXPECT_FALSE(p->CIva->isChecked());
  ASSERT_EQ(p->CReviprecio->registros(), 2);
  EXPECT_EQ(fila(p, 0, "FIJO"), "1999");
  EXPECT_EQ(fila(p, 0, "OK"), "N") << "the rows were built again";
  celda(p, 0, "OK", "S");
  QTest::mouseClick(p->Cancelar, Qt::LeftButton);
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(revisiones(), QStringList());
  QTest::mouseClick(static_cast<Tfconsremiprov*>(w.data())->boton("AdvGlowButton2"), Qt::LeftButton);
  EXPECT_EQ(fila(p, 0, "OK"), "S") << "kept while hidden";
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_EQ(revisiones().value(0).left(12), "RV 000001 L2");
}

// A user of branch 5 is offered the lists of branch 5 and 0; one without branch every list.
TEST_F(RevisionPreciosCompras, ListasDeLaSucursal) {
  sql("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID) VALUES (51, 'SUCURSAL CINCO', 5)");
  sql("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID) VALUES (71, 'SUCURSAL SIETE', 7)");
  const int todas = uno("SELECT COUNT(*) FROM LISTA_PRECIOS").toInt();
  const int de_cinco = uno("SELECT COUNT(*) FROM LISTA_PRECIOS WHERE SUCU_ID IN (0, 5)").toInt();
  for (int sucursal : {5, 0}) {
    SCOPED_TRACE(sucursal);
    fdm->sucursal = sucursal;
    PanelRevisionPrecios* p = f10_remision("1");
    ASSERT_TRUE(p && p->isVisible()) << mensajes();
    EXPECT_EQ(p->CListas->count(), sucursal ? de_cinco : todas);
    EXPECT_EQ(p->CListas->findData(51) >= 0, true);
    EXPECT_EQ(p->CListas->findData(71) >= 0, sucursal == 0);
  }
}

// The invoice view's F10 opens the same panel over the invoice's lines; the refusals are said and open nothing: the
// right missing, a document without lines, and "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS" that is no whole number only
// warns.
TEST_F(RevisionPreciosCompras, FacturaYRechazos) {
  PanelRevisionPrecios* p = f10_factura("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  EXPECT_EQ(p->CReviprecio->registros(),
            uno("SELECT COUNT(*) FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = 1").toInt());

  sql("UPDATE ACCESO_USUARIO SET ACUS_SI = 'N' WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'COMPRAS' AND ACUS_OPCION = "
      "3");
  e->dialogos.limpiar_registro();
  p = f10_remision("1");
  EXPECT_TRUE(!p || !p->isVisible());
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Acceso no permitido. Contacte al administrador del sistema."}));
  sql("UPDATE ACCESO_USUARIO SET ACUS_SI = 'S' WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'COMPRAS' AND ACUS_OPCION = "
      "3");

  sql("DELETE FROM REMISION_PROVEEDOR_DET WHERE REPR_ID = 2");
  e->dialogos.limpiar_registro();
  p = f10_remision("2");
  EXPECT_TRUE(!p || !p->isVisible());
  EXPECT_TRUE(e->dialogos.vio("No hay articulos registrados en la factura para revisar los precios")) << mensajes();

  conf("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "x");
  e->dialogos.limpiar_registro();
  fdm->barra()->timer_vencido();
  p = f10_remision("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  const QString avisos = e->dialogos.textos().join(" | ") + fdm->barra()->texto();
  EXPECT_TRUE(avisos.contains("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS")) << avisos.toStdString();
}

// A failure at each step of the store leaves nothing stored and the prefix's number where it was; the panel stays
// open with the rows as typed, and the next accept stores them.
TEST_F(RevisionPreciosCompras, FallaEnCadaPaso) {
  PanelRevisionPrecios* p = f10_remision("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  celda(p, 0, "OK", "S");
  for (const QString& paso : kv::pasos_grabar_revision()) {
    SCOPED_TRACE(paso.toStdString());
    fdmfact->antes_de_paso_revision = [paso](const char* x) {
      if (paso == x) throw kv::DbError("falla simulada en " + paso);
    };
    e->dialogos.limpiar_registro();
    QTest::mouseClick(p->Aceptar, Qt::LeftButton);
    EXPECT_TRUE(e->dialogos.vio("falla simulada")) << mensajes();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REVISION_PRECIOS").toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REVPRECIOS_DETALLE").toInt(), 0);
    EXPECT_EQ(uno("SELECT TRIM(PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = 39").toString(), "000001");
  }
  fdmfact->antes_de_paso_revision = nullptr;
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_EQ(revisiones().size(), 1);
}

// A revision an earlier run left keyed 0: "&Abort" gives it a key and cancels it, then builds the rows of a new one;
// "&Retry" takes it up: its list, its number, its lines ticked among the rows (an article the note lacks added), and
// the accept keys that row with the rows ticked as its lines.
TEST_F(RevisionPreciosCompras, PendienteDescartadaORecuperada) {
  auto pendiente = [this] {
    sql("INSERT INTO REVISION_PRECIOS (RVPR_ID, RVPR_PREF, RVPR_NUMERO, RVPR_FECHA, RVPR_LISTA) "
        "VALUES (0, 'RV', '000007', CURRENT_DATE, 2)");
    sql("INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_PRVIEJO, RVPR_PRNUEVO) "
        "VALUES (0, 1, '3001', 1000, 1500)");
    sql("INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_PRVIEJO, RVPR_PRNUEVO) "
        "SELECT FIRST 1 0, 2, ARTI_COD, 10, 20 FROM ARTICULO WHERE ARTI_COD <> '3001' ORDER BY ARTI_COD");
  };
  pendiente();
  e->dialogos.elegir_opcion(0);
  PanelRevisionPrecios* p = f10_remision("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  EXPECT_TRUE(e->dialogos.vio("Se encontró una revisión previa que no está correctamente registrada.")) << mensajes();
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REVISION_PRECIOS WHERE RVPR_ID = 0").toInt(), 0);
  EXPECT_EQ(uno("SELECT RVPR_ANULADO FROM REVISION_PRECIOS").toString(), "S");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REVPRECIOS_DETALLE WHERE RVPR_ID <> 0").toInt(), 2) << "its lines kept";
  EXPECT_EQ(p->CReviprecio->registros(), 2) << "a new revision's rows";
  EXPECT_EQ(p->CListas->currentData().toInt(), 1);

  sql("DELETE FROM REVISION_PRECIOS");
  pendiente();
  e->dialogos.elegir_opcion(1);
  p = f10_remision("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  EXPECT_EQ(p->CListas->currentData().toInt(), 2);
  EXPECT_EQ(p->ENumero->text(), "000007");
  ASSERT_EQ(p->CReviprecio->registros(), 3);
  EXPECT_EQ(fila(p, 0, "OK") + fila(p, 1, "OK") + fila(p, 2, "OK"), "SNS");
  EXPECT_EQ(fila(p, 0, "NUEVO"), "1500");
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_FALSE(p->isVisible()) << mensajes();
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REVISION_PRECIOS WHERE RVPR_ID = 0").toInt(), 0);
  const QStringList r = revisiones();
  ASSERT_EQ(r.size(), 1);
  EXPECT_TRUE(r[0].startsWith("RV 000007 L2 N [1 3001 1500.00] [2 ")) << r[0].toStdString();
}

// The demo's group as make-demo.sh leaves it: 002 and 003 in the installation's folder as the active replicas and
// articles replicated. The ticked row's new price reaches both under the revision's list, nothing is queued.
TEST_F(RevisionPreciosCompras, DemoConSusDosReplicas) {
  e->inst.agregar_compania("002");
  e->inst.agregar_compania("003");
  for (const char* c : {"002", "003"})
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES (?, ?, ?, 'S')",
        {c, QString("COMPANIA ") + c, e->inst.directorio()});
  conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
  PanelRevisionPrecios* p = f10_remision("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  celda(p, 0, "NUEVO", "2750");
  celda(p, 0, "OK", "S");
  e->dialogos.limpiar_registro();
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_FALSE(p->isVisible()) << mensajes();
  EXPECT_EQ(e->dialogos.textos(), QStringList());
  for (const char* c : {"002", "003"}) {
    kv::Attachment cia;
    cia.conectar(e->inst.directorio() + "/datos/" + c + "/ketrova.fdb", "ADMIN", e->clave("ADMIN"));
    EXPECT_EQ(kv::decimal_de(kv::valor_unico(
                  cia, "SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = '3001' AND LIPR_COD = 1")),
              Decimal(2750))
        << c;
  }
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO").toInt(), 0);
}

namespace {

class RevisionPreciosServidor : public RevisionPreciosCompras {
 protected:
  InstalacionPrueba::Modo modo() const override { return InstalacionPrueba::Modo::Servidor; }
};

}  // namespace

// Two desks: the other desk stores RV 000001 while this desk's accept is under way with that number shown; this desk
// gets RV 000002, no key error.
TEST_F(RevisionPreciosServidor, DosEquiposDosNumeros) {
  PanelRevisionPrecios* p = f10_remision("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  ASSERT_EQ(p->ENumero->text(), "000001");
  kv::Attachment otra;
  otra.conectar(e->inst.servidor() + "/datos/001/ketrova.fdb", "ADMIN", e->clave("ADMIN"));
  bool hecho = false;
  fdmfact->antes_de_paso_revision = [&](const char* paso) {
    if (hecho || QString(paso) != "clave") return;
    hecho = true;
    kv::Transaction t(otra);
    const QVariant id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_REVPRECIO");
    kv::ejecutar(t,
                 "INSERT INTO REVISION_PRECIOS (RVPR_ID, RVPR_PREF, RVPR_NUMERO, RVPR_FECHA, RVPR_LISTA) "
                 "VALUES (?, 'RV', '000001', CURRENT_DATE, 1)",
                 {id});
    t.commit();
  };
  e->dialogos.limpiar_registro();
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  ASSERT_TRUE(hecho);
  EXPECT_FALSE(p->isVisible()) << mensajes();
  EXPECT_EQ(revisiones(), QStringList({"RV 000001 L1 N", "RV 000002 L1 N"}));
  EXPECT_EQ(uno("SELECT TRIM(PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = 39").toString(), "000003");
}

// Two replicas on the server and a third whose port is closed: the ticked rows' new prices go to both under the
// revision's list (list 2 chosen, not the first list offered), the closed one gets a queue row per article and one
// message, and the unticked row's article is not touched.
TEST_F(RevisionPreciosServidor, ReplicasConUnaInalcanzable) {
  e->inst.agregar_compania("002");
  e->inst.agregar_compania("003");
  const QString srv = e->inst.servidor();
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('002', 'COMERCIAL NORTE', ?, 'S')",
      {srv});
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('003', 'COMERCIAL SUR', ?, 'S')",
      {srv});
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('004', 'COMERCIAL CERRADA', ?, 'S')",
      {"127.0.0.1/1:" + e->inst.directorio()});
  conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
  conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
  kv::secretos().guardar("REPLICACION", "CLAVE", e->clave("ADMIN"));

  PanelRevisionPrecios* p = f10_factura("1");
  ASSERT_TRUE(p && p->isVisible()) << mensajes();
  ASSERT_GE(p->CReviprecio->registros(), 2);
  p->CListas->setCurrentIndex(p->CListas->findData(2));
  int otra = 1;
  while (otra < p->CReviprecio->registros() && fila(p, otra, "ARTICULO") == fila(p, 0, "ARTICULO")) ++otra;
  ASSERT_LT(otra, p->CReviprecio->registros());
  const QString a = fila(p, 0, "ARTICULO"), b = fila(p, otra, "ARTICULO");
  celda(p, 0, "NUEVO", "7777");
  celda(p, 0, "OK", "S");
  e->dialogos.limpiar_registro();
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_FALSE(p->isVisible()) << mensajes();
  EXPECT_EQ(e->dialogos.textos(), QStringList({"No se pudo entablar la conexión con COMERCIAL CERRADA"}));
  for (const char* c : {"002", "003"}) {
    kv::Attachment cia;
    cia.conectar(srv + "/datos/" + c + "/ketrova.fdb", "ADMIN", e->clave("ADMIN"));
    auto precio = [&](const QString& art, int lista) {
      return kv::decimal_de(kv::valor_unico(
          cia, "SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? AND LIPR_COD = ?", {art, lista}));
    };
    EXPECT_EQ(precio(a, 2), Decimal(7777)) << c;
    EXPECT_NE(precio(a, 1), Decimal(7777)) << c;
  }
  EXPECT_EQ(uno("SELECT LIST(RPAE_CIA || ' ' || RPAE_TIPO || ' ' || TRIM(ARTI_COD), ',') FROM REPLICA_ARTICULO_ESTADO")
                .toString(),
            "004 P " + a);

  // Two ticked rows: the closed company is queued once per article.
  sql("DELETE FROM REPLICA_ARTICULO_ESTADO");
  QTest::mouseClick(static_cast<Tfconsfactcomp*>(w.data())->boton("AdvGlowButton2"), Qt::LeftButton);
  celda(p, otra, "OK", "S");
  e->dialogos.limpiar_registro();
  QTest::mouseClick(p->Aceptar, Qt::LeftButton);
  EXPECT_EQ(e->dialogos.textos().size(), 1) << mensajes();
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO WHERE RPAE_CIA = '004' AND RPAE_TIPO = 'P'").toInt(), 2);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO WHERE ARTI_COD = ?", {b}).toInt(), 1);
}
