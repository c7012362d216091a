// The entry and issue views (Tfedtentrada, Tfedtsalidas) on the demo's documents, opened as a user opens them (the
// cross-references of invoice FV 00000002, F4) and driven by keys: header, lines with the configured quantity
// decimals and their sums, "Registro: ", the void panel, "Ref:", F5, Shift+F6, F2 handing the document to its
// print, F9 the labels, F11 posting or opening the voucher (a table of cases), "Replica Inv", and the refusals of
// the opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edtentrada.h"
#include "inventory/edtsalidas.h"
#include "inventory/registro.h"
#include "platform/secretos.h"
#include "sales/crucesdoc.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class VistasInventario : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_inventory();
  }
  void TearDown() override {
    kv::antes_de_paso_vista() = {};
    delete w.data();
  }
  void acceso(const char* modulo, int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  // The view of an entry (11) or an issue (12) through the registry, as an opener makes it.
  kv::VistaDocumento* abrir(int tipo, const QString& id) {
    delete w.data();
    QString& campo = tipo == 11 ? fdmInv->id_entrada : fdmInv->id_salida;
    campo = id;
    w = qobject_cast<kv::VistaDocumento*>(kv::crear_ventana(tipo == 11 ? "Tfedtentrada" : "Tfedtsalidas"));
    EXPECT_TRUE(campo.isEmpty()) << "the opening always clears the hand-over";
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QString celda(int fila, const QString& campo) {
    const int c = w->CEntradaDet->nombres_campos().indexOf(campo);
    return w->GrDetentr->model()->index(fila, c).data().toString();
  }
  int comprobantes(int tipo, int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?",
                           {tipo, id})
        .toInt();
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<kv::VistaDocumento> w;
};

// The cross-references of invoice FV 00000002 list the consignment entry and its cancelled duplicate, the gift
// issue and the cancelled samples; F4 on each opens its view on it.
TEST_F(VistasInventario, SeAbrenDesdeLosCrucesDeLaFactura) {
  fdm->tipo_doc = "31";
  fdm->id_doc = "2";
  QPointer<Tfcrucesdoc> cruces = qobject_cast<Tfcrucesdoc*>(kv::crear_ventana("Tfcrucesdoc"));
  ASSERT_TRUE(cruces) << mensajes();
  cruces->show();
  kv::ClientDataSet* ds = cruces->CCrucesdoc;
  QStringList vistos;
  for (int r = 0; r < ds->registros(); ++r) {
    ds->ir_a(r);
    const QString numero =
        kv::texto_valor(ds->valor("PREFIJO")).trimmed() + " " + kv::texto_valor(ds->valor("NUMERO")).trimmed();
    SCOPED_TRACE(numero.toStdString());
    QTest::keyClick(cruces, Qt::Key_F4);
    const auto vistas = cruces->findChildren<kv::VistaDocumento*>();
    ASSERT_EQ(vistas.size(), 1) << mensajes();
    EXPECT_EQ(vistas[0]->campos[0]->text() + " " + vistas[0]->campos[1]->text(), numero);
    EXPECT_EQ(vistas[0]->anulado->isVisible(), numero == "EN 000002" || numero == "SA 000003");
    vistos << numero;
    delete vistas[0];
  }
  vistos.sort();
  EXPECT_EQ(vistos, QStringList({"EN 000001", "EN 000002", "SA 000001", "SA 000003"}));
  delete cruces.data();
}

// EN 000001: header, lines in the grid's order with "Bod." hidden, the footer sums, "Registro: " and "Ref:"; the
// quantities follow "NUMERO DE DECIMALES EN CANTIDADES" (3: three decimals, 5: four).
TEST_F(VistasInventario, EntradaConSusLineasYDecimales) {
  for (const auto& [decimales, cantidad] : {std::pair{"3", "36.000"}, {"5", "36.0000"}}) {
    SCOPED_TRACE(decimales);
    conf("INVENTARIO", "DOCUMENTOS", "NUMERO DE DECIMALES EN CANTIDADES", decimales);
    ASSERT_TRUE(abrir(11, "2")) << mensajes();
    EXPECT_EQ(w->windowTitle(), "Consulta de Entradas de mercancía");
    QStringList encabezado;
    for (QLineEdit* c : w->campos) encabezado << c->text();
    EXPECT_EQ(encabezado, QStringList({"EN", "000001", w->texto("ENTR_FECHA"), "REM-4471",
                                       "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.", "BODEGA PRINCIPAL",
                                       "MERCANCIA EN CONSIGNACION", "OI-000031"}));
    EXPECT_FALSE(w->CImptos->isChecked());
    EXPECT_EQ(celda(0, "ENDE_CANT"), cantidad);
    EXPECT_TRUE(w->GrDetentr->isColumnHidden(w->CEntradaDet->nombres_campos().indexOf("BODE_COD")));
    EXPECT_FALSE(w->GrDetentr->isColumnHidden(w->CEntradaDet->nombres_campos().indexOf("LOTE_VENCE")));
    EXPECT_EQ(w->GrDetentr->suma("ENDE_TOTAL")->text(), "134,496.00");
    EXPECT_EQ(w->GrDetentr->suma("ENDE_IVAMONTO")->text(), "18,347.04");
    EXPECT_TRUE(w->LabAudit->text().startsWith("Registro: ")) << w->LabAudit->text().toStdString();
    EXPECT_TRUE(w->LabAudit->text().endsWith("-ADMIN")) << w->LabAudit->text().toStdString();
    EXPECT_FALSE(w->anulado->isVisible());
    EXPECT_EQ(w->EObs->toPlainText(), "Recibido por el almacenista en el muelle 2; el yogur llegó refrigerado.");
  }
  conf("INVENTARIO", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", "SI");
  ASSERT_TRUE(abrir(11, "2"));
  EXPECT_FALSE(w->GrDetentr->isColumnHidden(w->CEntradaDet->nombres_campos().indexOf("BODE_COD")));
  EXPECT_EQ(w->LDescripcion->text(), "YOGURT DE FRESA X 200 G");
  EXPECT_EQ(w->ENomBod->text(), "BODEGA PRINCIPAL");
  w->CEntradaDet->ir_a(2);
  EXPECT_EQ(w->LDescripcion->text(), "GASEOSA COLA X 400 ML - CAJA X 12");
}

// F5 shows the line's observation and hides it again; Shift+F6 (also with Ctrl) asks for the article's additional
// data; Ctrl+F2 does nothing, F2 hands the document to its print; F9 opens the labels on the entry's lines.
TEST_F(VistasInventario, TeclasDeLaVista) {
  ASSERT_TRUE(abrir(11, "2"));
  QTest::keyClick(w->GrDetentr, Qt::Key_F5);
  EXPECT_TRUE(w->AdvPanel3->isVisible());
  EXPECT_EQ(w->MemoObs->toPlainText(), "Cadena de frío verificada: 4 °C al recibir.");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  EXPECT_FALSE(w->AdvPanel3->isVisible());

  QStringList abiertas;
  for (const char* clase : {"Tfdatosadicart", "Tfimprentrada", "Tfimprarticulo"})
    kv::registrar_ventana(clase, clase, [&abiertas, clase](QWidget*) -> QWidget* {
      abiertas << QString(clase) + ":" + fdm->codigo_articulo_adic + fdmInv->id_entrada;
      fdm->codigo_articulo_adic.clear();
      fdmInv->id_entrada.clear();
      return nullptr;
    });
  QTest::keyClick(w->GrDetentr, Qt::Key_F6, Qt::ShiftModifier);
  QTest::keyClick(w->GrDetentr, Qt::Key_F6, Qt::ShiftModifier | Qt::ControlModifier);
  QTest::keyClick(w->GrDetentr, Qt::Key_F2, Qt::ControlModifier);
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  QTest::keyClick(w->GrDetentr, Qt::Key_F9);
  EXPECT_EQ(abiertas,
            QStringList({"Tfdatosadicart:3001", "Tfdatosadicart:3001", "Tfimprentrada:2", "Tfimprarticulo:2"}));
}

// The cancelled EN 000002 shows its stamp with the reason; the refusals of the opening close the view; the issue
// view has its own columns and no labels.
TEST_F(VistasInventario, AnuladaRechazosYSalida) {
  ASSERT_TRUE(abrir(11, "3"));
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_TRUE(
      w->Label40->text().startsWith("DOCUMENTO DUPLICADO: LA REMISION REM-4471 YA ENTRO CON EN 000001. "
                                    "Anulado por:"))
      << w->Label40->text().toStdString();
  e->dialogos.limpiar_registro();
  fdmInv->id_entrada = "999";
  EXPECT_FALSE(kv::crear_ventana("Tfedtentrada"));
  EXPECT_TRUE(fdmInv->id_entrada.isEmpty());
  EXPECT_EQ(e->dialogos.textos(), QStringList({"No se encuentra la entrada solicitada"}));
  acceso("INVENTARIO", 21, false);
  e->dialogos.limpiar_registro();
  fdmInv->id_salida = "11";
  EXPECT_FALSE(kv::crear_ventana("Tfedtsalidas"));
  EXPECT_TRUE(fdmInv->id_salida.isEmpty());
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));

  acceso("INVENTARIO", 21, true);
  ASSERT_TRUE(abrir(12, "11"));
  EXPECT_EQ(w->windowTitle(), "Consulta de Salidas de mercancía");
  EXPECT_EQ(w->campos.back()->text(), "000001");
  EXPECT_EQ(w->GrDetentr->suma("SADE_TOTAL")->text(), "33,187.84");
  EXPECT_TRUE(w->botones.empty());
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "Edsalida");
  EXPECT_EQ(w->GrDetentr->titulo_impresion, "Consulta de Salidas de Mercancía");
}

// F11, one case each: the document, the user's right 31, its interface and what the review window does, and what
// comes of it.
struct CasoF11 {
  const char* nombre;
  int tipo;
  int id;
  bool derecho_31;
  const char* interfaz;  // "": as in the demo; "sin": none; "revisar": the review is asked
  int revision;          // 1: the review is saved; 0: left without saving; -1: nothing to review (no window)
  int comprobantes;      // of the document afterwards
  const char* mensaje;   // told, if anything
  const char* abierta;   // the window opened, if any
};

class F11Vista : public VistasInventario, public ::testing::WithParamInterface<CasoF11> {};

TEST_P(F11Vista, Contabilidad) {
  const CasoF11& c = GetParam();
  acceso("CONTABILIDAD", 31, c.derecho_31);
  if (QString(c.interfaz) == "sin")
    kv::ejecutar(fdm->Ketrova, "DELETE FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = ?", {c.tipo});
  if (QString(c.interfaz) == "revisar")
    kv::ejecutar(fdm->Ketrova, "UPDATE INTERFAZ_INVENTARIO SET ININ_REVISAR = 'S' WHERE TIDO_COD = ?", {c.tipo});
  QStringList abiertas;
  kv::registrar_ventana("Tfedtmovimien", "Editar comprobantes contables", [&abiertas](QWidget*) -> QWidget* {
    abiertas << "Tfedtmovimien";
    fdmcnt->id_comprobante.clear();
    return nullptr;
  });
  if (c.revision < 0) {
    // The review window finds nothing to show and refuses its creation.
    kv::registrar_ventana("Tfcontabiliza", "Contabilización", [](QWidget*) -> QWidget* { return nullptr; });
  } else {
    const bool grabar = c.revision == 1;
    e->dialogos.al_ejecutar([grabar](QDialog* d) {
      auto* r = qobject_cast<Tfcontabiliza*>(d);
      if (!r) r = d->findChild<Tfcontabiliza*>();
      EXPECT_TRUE(r) << d->objectName().toStdString();
      if (!r || !grabar) return int(QDialog::Rejected);
      r->BitBtn1->click();
      return d->result();
    });
  }
  ASSERT_TRUE(abrir(c.tipo, QString::number(c.id))) << mensajes();
  const int antes = comprobantes(c.tipo, c.id);
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  EXPECT_EQ(comprobantes(c.tipo, c.id), c.comprobantes) << mensajes();
  QStringList dichos;
  for (const auto& i : e->dialogos.registro())
    if (i.tipo != "ejecutar") dichos << i.texto;
  EXPECT_EQ(dichos, QString(c.mensaje).isEmpty() ? QStringList() : QStringList({c.mensaje}));
  EXPECT_EQ(abiertas, QString(c.abierta).isEmpty() ? QStringList() : QStringList({c.abierta}));
  if (antes == 0 && c.comprobantes == 1) {
    // The view looks as it did: the status bar names the voucher the press made, and the next press opens it.
    const QString hecho = kv::texto_valor(kv::valor_unico(
        fdm->Ketrova,
        "SELECT TRIM(T.TICO_NOM) || ' ' || TRIM(PRCO_PREF) || '-' || TRIM(ENCO_NUMERO) FROM COMPROBANTE_ENCABEZADO "
        "JOIN TIPO_COMPROBANTE T USING (TICO_COD) "
        "WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?",
        {c.tipo, c.id}));
    EXPECT_EQ(fdm->barra()->texto(), "Contabilizado en el comprobante " + hecho + ".");
    acceso("CONTABILIDAD", 31, true);
    QTest::keyClick(w->GrDetentr, Qt::Key_F11);
    EXPECT_EQ(abiertas, QStringList({"Tfedtmovimien"}));
    EXPECT_EQ(comprobantes(c.tipo, c.id), 1);
  } else {
    EXPECT_FALSE(fdm->barra()->texto().startsWith("Contabilizado")) << fdm->barra()->texto().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, F11Vista,
    ::testing::Values(
        CasoF11{"RevisionGrabada", 11, 2, false, "", 1, 1, "", ""},
        CasoF11{"RevisionSinGrabar", 11, 2, false, "", 0, 0, "", ""},
        CasoF11{"NadaQueRevisar", 11, 2, false, "", -1, 1, "", ""},
        CasoF11{"RevisionPedidaSinVentana", 12, 11, false, "revisar", -1, 0,
                "La contabilización debe revisarse antes de generar el comprobante; queda pendiente.", ""},
        CasoF11{"ComprobanteConDerecho31", 12, 12, true, "", -1, 1, "", "Tfedtmovimien"},
        CasoF11{"ComprobanteSinDerecho31", 12, 12, false, "", -1, 1,
                "Acceso no permitido. comuníquese con el administrador del sistema.", ""},
        CasoF11{"SinInterfaz", 12, 11, false, "sin", -1, 0,
                "No se han definido interfaces para el tipo SALIDA con prefijo SA. No podrá grabar hasta no "
                "definirla.",
                ""},
        CasoF11{"Anulada", 11, 3, true, "", -1, 0, "Un documento anulado no se contabiliza.", ""}),
    [](const ::testing::TestParamInfo<CasoF11>& i) { return std::string(i.param.nombre); });

// The views at the main window's size: every text readable, no mnemonic repeated.
TEST_F(VistasInventario, VentanasLegibles) {
  for (int tipo : {11, 12}) {
    SCOPED_TRACE(tipo);
    ASSERT_TRUE(abrir(tipo, tipo == 11 ? "2" : "11"));
    w->resize(1366 - 20, 768 - 120);
    EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
    EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  }
}

class VistasInventarioServidor : public VistasInventario {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    VistasInventario::SetUp();
  }
};

// "Replica Inv" is offered only by the setting; pressed on the issue it copies it into the stock company once.
TEST_F(VistasInventarioServidor, ReplicaInvDesdeLaVista) {
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "NO");
  ASSERT_TRUE(abrir(12, "11"));
  EXPECT_FALSE(w->AdvGlowButton1->isVisible());
  e->inst.agregar_compania("002");
  e->inst.escribir_archivo("conexion.cfg", (e->inst.servidor() + "\r\n").toUtf8());
  conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002");
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
  kv::secretos().guardar("REPLICACION", "CLAVE", e->clave("ADMIN"));
  ASSERT_TRUE(abrir(12, "11"));
  ASSERT_TRUE(w->AdvGlowButton1->isVisible());
  kv::Attachment cia;
  cia.conectar(e->inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e->clave("ADMIN"));
  const char* copias = "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 12 AND SALI_IDREF = 11";
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  EXPECT_EQ(kv::valor_unico(cia, copias).toInt(), 1) << mensajes();
}

// Two desks press F11 on one entry at once: the other desk's posting holds the entry while this one posts; this
// desk waits, is told which voucher the other made, and the entry keeps one voucher.
TEST_F(VistasInventarioServidor, F11EnDosEquiposDejaUnComprobante) {
  ASSERT_TRUE(abrir(11, "2"));
  const int interfaz =
      kv::valor_unico(fdm->Ketrova, "SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 11").toInt();
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_ENTRADA(2, ?)", {interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(11, 2), 1);
  const QStringList m = e->dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith("La entrada ya fue contabilizada desde otro equipo: comprobante ")) << m[0].toStdString();
}

}  // namespace
