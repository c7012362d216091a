// The account windows of both charts as users reach them: new accounts (by hand, from the standard chart, several
// at once), the account editor with its flag lock and the sub-account question, the ledgers by period and the NIIF
// balances by third party, checked against figures worked out by hand from the demo's fixture:
//   233550 (both books): opening balance -20,000.00 of 800123456 from 20260101; a credit of 80,000.00 of 800123456
//   on 20261015 and one of 45,000.00 of 900555777 on 20261110.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <chrono>
#include <thread>

#include "accounting/auxiliar.h"
#include "accounting/auxiliartercniif.h"
#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/modcuenta.h"
#include "accounting/nvacuenta.h"
#include "accounting/puc.h"
#include "accounting/registro.h"
#include "accounting/saldotercniif.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// The refusal shown when a user lacks an access right. Tests compare it with the whole list of
// dialogs shown, so a second message would also fail them.
const QString kSinAcceso = "Acceso no permitido. comuníquese con el administrador del sistema.";

// Shared fixture for the account editor, ledger and server tests below. A test opens windows
// through abrir, types into them with escribir and tecla, then checks the widgets, the dialogs
// recorded by the dialog seam and the rows in the database.
class CuentasLibros : public ::testing::Test {
 protected:
  // GoogleTest builds fixtures without arguments, so the mode defaults to the embedded engine, and
  // CuentasEnServidor passes the server mode from its own constructor.
  explicit CuentasLibros(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override { preparar(); }
  // Kept apart from SetUp so that CuentasEnServidor can skip before anything connects. The order
  // matters: the data modules are built on e.dm after connecting, and acceso needs fdm->usuario,
  // which exists only once they are there.
  void preparar() {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    // Option 0 is the right to create and change accounts. It is granted up front, and tests of a
    // refusal take it away again.
    acceso(0, true);
    // Replaces the audible beep with a counter, so a test can tell a key that stopped at a limit
    // from one that moved.
    fdm->barra()->pitido = [this] { ++pitidos; };
  }
  // Windows go before the environment they read from. A window already deleted by the test or by
  // its parent window has left a null QPointer here, and deleting null does nothing.
  void TearDown() override {
    for (auto& v : ventanas) delete v.data();
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  // Returns one value as trimmed text, so padded columns compare equal to plain literals. Several
  // checks join columns with || and compare them all at once.
  QString uno(const QString& texto, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, texto, p)).trimmed();
  }
  // Grants or withdraws one CONTABILIDAD option for the connected user. MATCHING finds the row by
  // user, module and option, so repeated calls flip the same right instead of adding rows.
  void acceso(int opcion, bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES (?, 'CONTABILIDAD', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {fdm->usuario, opcion, si ? "S" : "N"});
  }
  // Stores a setting and reloads the configuration at once, because fdm works from what it has
  // loaded. Tests call it before opening the window that should obey the setting.
  void configurar(const QString& propiedad, const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', ?, ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {propiedad, valor});
    fdm->cargue_configuracion();
  }
  // Creates a registered window by class name, records it for TearDown and shows it. The result is
  // null when no window of type T comes back, which is how SinDerechoNoSeAbre sees a refused
  // opening.
  template <class T>
  T* abrir(const QString& clase) {
    auto* w = qobject_cast<T*>(kv::crear_ventana(clase));
    if (w) {
      ventanas << w;
      w->show();
      // Keyboard focus follows the active window. Without this, setFocus would not make a field
      // the focus widget that tecla looks for.
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  // Types a value into a field and leaves it, as the user does with Tab.
  void escribir(QLineEdit* campo, const QString& texto) {
    // Selecting everything and pressing Backspace empties the field first, so an empty texto
    // really leaves it blank; keyClicks sends nothing for an empty string.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
    // Leaving the field matters as much as the text: the new account window checks the code and
    // copies the parent's flags at this point, before any F2.
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  // Sends the key where a real key press would land: to the focused widget if it lies inside w,
  // otherwise to w itself. Focus left in another window therefore cannot swallow the key.
  void tecla(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f && w->isAncestorOf(f) ? f : w, Qt::Key(key), m);
  }
  // Sets the accounting period in memory only. Months count from zero: 0 is January, 10 November,
  // 11 December and 12 the adjustments period "Ajustes".
  void periodo(const QString& ano, int mes) {
    fdmcnt->ano_contable = ano;
    fdmcnt->mes_contable = mes;
  }
  // Reads one field from every row in the order the dataset holds them, so comparing the list
  // checks the row count and the sorting as well as the values.
  QStringList columna(kv::ClientDataSet* ds, const QString& campo) {
    QStringList r;
    for (int i = 0; i < ds->registros(); ++i) r << kv::texto_valor(ds->valor(i, campo)).trimmed();
    return r;
  }

  Entorno e;
  // Guarded pointers, since some windows are deleted by a test itself or together with the window
  // that owns them.
  QList<QPointer<QWidget>> ventanas;
  int pitidos = 0;
};

// --- new account ---------------------------------------------------------------------------------------------

TEST_F(CuentasLibros, NuevaCuentaTomaLasMarcasDelPadreYEmpiezaOtra) {
  auto* w = abrir<Tfnvacuenta>("Tfnvacuenta");
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  // 233550 asks for a third party: its new sub-account does at once.
  escribir(w->Codigo, "23355001");
  // Checked before F2 on purpose: 23355001 has 233550 as its parent, and the flag has to arrive
  // when the code field is left, not when the account is stored.
  EXPECT_TRUE(w->CkTerceros->isChecked());
  EXPECT_FALSE(w->CkRetencion->isChecked());
  escribir(w->Nombre, "ENERGIA SEDE NORTE");
  tecla(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  // The expected text is the name followed by S for the third party and N for centre, withholding
  // and type. In Firebird a NULL in any joined column makes the whole result NULL, so this also
  // proves that each one was filled.
  EXPECT_EQ(uno("SELECT CUEN_NOM || CUEN_TERCERO || CUEN_CENTRO || CUEN_RETENCION || CUEN_TIPO FROM CUENTAS "
                "WHERE CUEN_COD = '23355001'"),
            "ENERGIA SEDE NORTESNNN");
  EXPECT_EQ(uno("SELECT AUDI_OPER FROM AUDITORIA WHERE TIDO_COD = 100 AND AUDI_COD = '23355001'"), "I");
  // The next account starts empty with the defaults.
  EXPECT_TRUE(w->Codigo->text().isEmpty());
  EXPECT_TRUE(w->Nombre->text().isEmpty());
  EXPECT_FALSE(w->CkTerceros->isChecked());
  EXPECT_TRUE(w->RaNormal->isChecked());
  EXPECT_TRUE(w->Codigo->hasFocus());

  // Withholding ticks the third party and opens percentage and base; unticking empties them.
  w->CkRetencion->click();
  EXPECT_TRUE(w->CkTerceros->isChecked());
  EXPECT_TRUE(w->Porcentaje->isEnabled());
  escribir(w->Porcentaje, "2.5");
  w->CkRetencion->click();
  EXPECT_TRUE(w->Porcentaje->text().isEmpty());
  EXPECT_FALSE(w->Porcentaje->isEnabled());
}

// The cases share one window, so each overwrites both fields left by the case before. None of them
// may add a row to CUENTAS.
TEST_F(CuentasLibros, NuevaCuentaRechazaCodigosYNombreFaltante) {
  auto* w = abrir<Tfnvacuenta>("Tfnvacuenta");
  ASSERT_TRUE(w);
  const int antes = uno("SELECT COUNT(*) FROM CUENTAS").toInt();
  struct Caso {
    QString codigo, nombre, mensaje, codigo_despues;
  };
  // An existing code is refused and emptied, so 1105 ends as "". A malformed code such as 11A5
  // stays in the field for correction, and so does a good code whose name is missing.
  const Caso casos[] = {
      {"1105", "", "La cuenta 1105 ya existe.", ""},
      {"11A5", "CAJA", "El código de cuenta está incompleto o demasiado largo.", "11A5"},
      {"", "SIN CODIGO", "Falta ingresar el código de la cuenta.", ""},
      {"23355002", "", "Falta ingresar el nombre de la cuenta.", "23355002"},
  };
  for (const auto& c : casos) {
    e.dialogos.limpiar_registro();
    escribir(w->Codigo, c.codigo);
    escribir(w->Nombre, c.nombre);
    tecla(w, Qt::Key_F2);
    // Asks for the message among those shown rather than as the only one, because leaving a field
    // and pressing F2 can each raise a dialog.
    EXPECT_TRUE(e.dialogos.vio(c.mensaje))
        << c.codigo.toStdString() << ": " << e.dialogos.textos().join("|").toStdString();
    EXPECT_EQ(w->Codigo->text(), c.codigo_despues) << c.codigo.toStdString();
  }
  EXPECT_EQ(uno("SELECT COUNT(*) FROM CUENTAS").toInt(), antes);
}

TEST_F(CuentasLibros, NuevaCuentaRechazadaPorLaBaseConservaLoEscrito) {
  // The trigger refuses a single code that passes the window's own checks, so the failure comes
  // from the database during the store itself.
  e.como_dueno(
      {"CREATE TRIGGER CUENTAS_PRUEBA FOR CUENTAS BEFORE INSERT AS BEGIN IF (NEW.CUEN_COD = '23355066') "
       "THEN EXCEPTION E_KETROVA 'Cuenta rechazada por la prueba'; END"});
  auto* w = abrir<Tfnvacuenta>("Tfnvacuenta");
  ASSERT_TRUE(w);
  escribir(w->Codigo, "23355066");
  escribir(w->Nombre, "RECHAZADA");
  tecla(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Cuenta rechazada por la prueba")) << e.dialogos.textos().join("|").toStdString();
  // A successful store empties both fields for the next account; a refused one has to leave them
  // as typed.
  EXPECT_EQ(w->Codigo->text(), "23355066");
  EXPECT_EQ(w->Nombre->text(), "RECHAZADA");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM CUENTAS WHERE CUEN_COD = '23355066'"), "0");
  // The audit row and the account stand or fall together: a refused insert may not leave a trace
  // of an account that was never created.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 100 AND AUDI_COD = '23355066'"), "0");
}

TEST_F(CuentasLibros, SinDerechoNoSeAbre) {
  acceso(0, false);
  e.dialogos.limpiar_registro();
  // The right is checked on opening, so no window is returned at all. The account editor differs:
  // it opens without the right and refuses on F2, as SinDerechoNoGuarda shows.
  EXPECT_EQ(abrir<Tfnvacuenta>("Tfnvacuenta"), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList(kSinAcceso));
}

TEST_F(CuentasLibros, ValideCuentaAbreLaNuevaConElCodigo) {
  // Prepares a Yes for the dialog that valide_cuenta_niif shows about the unknown code. It has to
  // be set before the call, which does not return until it has its answer.
  e.dialogos.responder(true);
  ASSERT_TRUE(fdmcnt->valide_cuenta_niif("23355003"));
  // The window is opened by the data module, not by abrir, so it has to be found: first as the
  // active window, then among the top-level widgets in case another one is active.
  auto* w = qobject_cast<Tfnvacuentaniif*>(QApplication::activeWindow());
  if (!w)
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* n = qobject_cast<Tfnvacuentaniif*>(t)) w = n;
  ASSERT_TRUE(w);
  // Registered by hand because abrir did not create it; otherwise TearDown would leave it open for
  // the next test.
  ventanas << w;
  EXPECT_EQ(w->Codigo->text(), "23355003");
  EXPECT_TRUE(w->CkTerceros->isChecked()) << "the NIIF parent 233550 asks for a third party";
  // The code travels through cuenta_elegida, and the window empties it after taking it, so a
  // window opened later does not pick up the same code.
  EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
  // The NIIF variant has no button for the standard chart, so its pointer stays null. Code shared
  // by both variants must check it before use.
  EXPECT_FALSE(w->SBPuc);
}

TEST_F(CuentasLibros, PucLlenaLaCuentaSobreLasMarcasDelPadre) {
  // A standard row that asks for no third party under a parent that does: the standard row wins.
  sql("INSERT INTO PUC (TIPU_COD, PUC_COD, PUC_NOM, PUC_TERC, PUC_RETEN, PUC_CTAAJUS, PUC_AJDB) "
      "VALUES (1, '23355099', 'SERVICIOS PUBLICOS VARIOS', 'N', 'S', '470505', 'C')");
  auto* w = abrir<Tfnvacuenta>("Tfnvacuenta");
  ASSERT_TRUE(w);
  // The callback runs in place of the user while the chooser is modal, and its return value
  // becomes the result of that modal run. It is installed before F5, because the key does not
  // return until the chooser has ended.
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* p = dlg->findChild<Tfpuc*>();
    EXPECT_TRUE(p);
    if (!p) return int(QDialog::Rejected);
    EXPECT_EQ(p->tipo(), 1);
    // The keys go to the chooser's search whatever window an earlier test left active.
    QApplication::setActiveWindow(dlg);
    p->RaCodigo->setChecked(true);
    p->Buscar->setFocus();
    QTest::keyClicks(p->Buscar, "23355099");
    QTest::keyClick(p->Buscar, Qt::Key_Return);
    EXPECT_EQ(kv::texto_valor(p->CPuc->valor("PUC_COD")).trimmed(), "23355099");
    p->DBGrid1->setFocus();
    QTest::keyClick(p->DBGrid1, Qt::Key_Return);
    // The frame of the modal run finishes closing on the next turn of the event loop.
    QApplication::processEvents();
    return dlg->result();
  });
  tecla(w, Qt::Key_F5);
  EXPECT_EQ(w->Codigo->text(), "23355099");
  EXPECT_EQ(w->Nombre->text(), "SERVICIOS PUBLICOS VARIOS");
  // Ticking withholding by hand also ticks the third party, but filling from the standard row must
  // not: here withholding ends ticked while the row's own N keeps the third party unticked.
  EXPECT_FALSE(w->CkTerceros->isChecked());
  EXPECT_TRUE(w->CkRetencion->isChecked());
  tecla(w, Qt::Key_F2);
  // N for the third party, S for withholding, then adjustment account 470505 with side C, all four
  // taken from the inserted PUC row.
  EXPECT_EQ(uno("SELECT CUEN_TERCERO || CUEN_RETENCION || CUEN_CTAJUSTE || CUEN_AJUSDB FROM CUENTAS "
                "WHERE CUEN_COD = '23355099'"),
            "NS470505C");
}

TEST_F(CuentasLibros, CrearSeleccionadosEnUnaTransaccion) {
  // 24 exists; 2404, 240405 and 240410 do not.
  auto* p = abrir<Tfpuc>("Tfpuc");
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->CPuc->localizar("PUC_COD", "2404"));
  p->DBGrid1->setFocus();
  p->DBGrid1->selectRow(p->CPuc->posicion());
  // Two Shift+Down presses extend the selection from 2404 over the next two rows, 240405 and
  // 240410, which gives the three accounts that F11 reports.
  QTest::keyClick(p->DBGrid1, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(p->DBGrid1, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(p->DBGrid1, Qt::Key_F11);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Se crearon 3 cuentas."));
  // The inner query sorts before LIST joins the codes; LIST by itself promises no order.
  EXPECT_EQ(uno("SELECT LIST(CUEN_COD || ':' || CUEN_NOM, ',') FROM (SELECT CUEN_COD, CUEN_NOM FROM CUENTAS WHERE "
                "CUEN_COD STARTING WITH '2404' ORDER BY CUEN_COD)"),
            "2404:DE RENTA Y COMPLEMENTARIOS,240405:VIGENCIA FISCAL CORRIENTE,240410:VIGENCIAS FISCALES ANTERIORES");
  EXPECT_FALSE(p->isVisible());

  // A code the standard chart lacks refuses the whole run: 2412 is not created either.
  EXPECT_THROW(fdmcnt->cree_cuentas_puc({"2412", "2499"}), kv::Abortar);
  EXPECT_TRUE(e.dialogos.vio("La cuenta 2499 no está en el plan único de cuentas."));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM CUENTAS WHERE CUEN_COD = '2412'"), "0");
  // Codes present are skipped.
  EXPECT_EQ(fdmcnt->cree_cuentas_puc({"2404", "2412"}), 1);
}

TEST_F(CuentasLibros, TipoDePucFueraDeLosCuatroEsElCinco) {
  sql("INSERT INTO PUC (TIPU_COD, PUC_COD, PUC_NOM) VALUES (5, '1', 'ACTIVO')");
  // Four words have a type of their own, 1 to 4. PROPIO stands for any other value, which falls to
  // type 5. It comes last because the window opened after the loop relies on that setting.
  const std::pair<QString, int> casos[] = {
      {"COMERCIAL", 1}, {"OFICIAL", 2}, {"COOPERATIVO", 3}, {"SERVICIOSP", 4}, {"PROPIO", 5}};
  for (const auto& [valor, tipo] : casos) {
    configurar("TIPO DE PUC A UTILIZAR", valor);
    EXPECT_EQ(fdmcnt->tipo_puc(), tipo) << valor.toStdString();
    // The type is worked out in the program and again by TIPO_PUC in the database. Both must
    // agree, or SQL that uses the latter would read another chart than the windows do.
    EXPECT_EQ(uno("SELECT TIPO FROM TIPO_PUC").toInt(), tipo) << valor.toStdString();
  }
  auto* p = abrir<Tfpuc>("Tfpuc");
  ASSERT_TRUE(p);
  // With type 5 in force, the browser lists just the row inserted above and none of the commercial
  // accounts.
  EXPECT_EQ(columna(p->CPuc, "PUC_COD"), QStringList("1"));
  EXPECT_TRUE(p->LSinCuentas->isHidden());
}

// The official, cooperative and public-services charts have no rows in a new company: the browser says which
// table an installation fills, the commercial one lists its accounts.
TEST_F(CuentasLibros, TipoDePucSinFilasLoDice) {
  configurar("TIPO DE PUC A UTILIZAR", "OFICIAL");
  auto* p = abrir<Tfpuc>("Tfpuc");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->CPuc->vacio());
  EXPECT_TRUE(p->LSinCuentas->isVisible());
  EXPECT_EQ(
      p->LSinCuentas->text(),
      QString::fromUtf8("El plan único de cuentas oficial (tipo 2 de CONTABILIDAD / GENERAL \"TIPO DE PUC A "
                        "UTILIZAR\") no tiene cuentas en esta compañía: se cargan en la tabla PUC con TIPU_COD 2."));
  EXPECT_TRUE(kv::test::textos_cortados(p).isEmpty()) << kv::test::textos_cortados(p).join("\n").toStdString();
  // Deleting the first browser empties its entry in ventanas, so TearDown does not delete it
  // again. The next one is opened after the setting changes and reads the commercial chart.
  delete p;
  configurar("TIPO DE PUC A UTILIZAR", "COMERCIAL");
  p = abrir<Tfpuc>("Tfpuc");
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->CPuc->vacio());
  EXPECT_TRUE(p->LSinCuentas->isHidden());
}

// --- account editor ------------------------------------------------------------------------------------------

class EditorCuentas : public CuentasLibros {
 protected:
  // The editor takes its account from cuenta_elegida as it opens, so the code is set first. Both
  // variants come back as Tfmodcuenta, which lets a test drive either chart with the same code.
  Tfmodcuenta* editar(const QString& codigo, bool niif = false) {
    fdmcnt->cuenta_elegida = codigo;
    return niif ? abrir<Tfmodcuentaniif>("Tfmodcuentaniif") : abrir<Tfmodcuenta>("Tfmodcuenta");
  }
};

// 1105 has sub-accounts, yet a new name does not concern them: the question about applying the
// change is kept for changed flags, so no dialog may appear.
TEST_F(EditorCuentas, SoloElNombreNoPreguntaNada) {
  auto* w = editar("1105");
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_EQ(w->Codigo->text(), "1105");
  EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
  escribir(w->Nombre, "CAJA Y EFECTIVO");
  tecla(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(uno("SELECT CUEN_NOM FROM CUENTAS WHERE CUEN_COD = '1105'"), "CAJA Y EFECTIVO");
  EXPECT_TRUE(w->LAuditoria->text().startsWith("Modificado: "));
  EXPECT_TRUE(w->LAuditoria->text().endsWith("  " + fdm->usuario)) << w->LAuditoria->text().toStdString();
}

TEST_F(EditorCuentas, LasMarcasPasanALasSubcuentasSinMovimientos) {
  // 11050502 gets an opening balance: its flags stay.
  sql("INSERT INTO SALDOS_INICIALES (CUEN_COD, SAIN_FECHA, SAIN_SALDO) VALUES ('11050502', '20260101', 100)");
  // Pins down what the test needs from the demo data. 11050501 being the first code with voucher
  // lines also means that 1105 and 110505 have none of their own, so the flags of 1105 are free to
  // change.
  const QString con_lineas =
      uno("SELECT FIRST 1 CUEN_COD FROM COMPROBANTE_DETALLE WHERE CUEN_COD STARTING WITH "
          "'1105' ORDER BY CUEN_COD");
  ASSERT_EQ(con_lineas, "11050501");
  auto* w = editar("1105");
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->CkCentros->isEnabled());
  w->CkCentros->click();
  e.dialogos.responder(true);
  tecla(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Desea aplicar el cambio a las subcuentas?"));
  EXPECT_TRUE(e.dialogos.vio("subcuentas con movimientos o saldos iniciales no se cambiaron."));
  // 1105, 110505 and 11050503 take the centre flag. 11050501 has voucher lines and 11050502 an
  // opening balance, so both keep N; 1110 lies outside the 1105 branch.
  EXPECT_EQ(uno("SELECT LIST(CUEN_COD || CUEN_CENTRO, ',') FROM (SELECT CUEN_COD, CUEN_CENTRO FROM CUENTAS WHERE "
                "CUEN_COD IN ('1105', '110505', '11050501', '11050502', '11050503', '1110') ORDER BY CUEN_COD)"),
            "1105S,110505S,11050501N,11050502N,11050503S,1110N");
}

// The trigger refuses one sub-account in the middle of the cascade. The account itself, its new
// name and the other sub-accounts must all be undone with it.
TEST_F(EditorCuentas, SubcuentaRechazadaNoGuardaNada) {
  e.como_dueno(
      {"CREATE TRIGGER CUENTAS_PRUEBA FOR CUENTAS BEFORE UPDATE AS BEGIN IF (NEW.CUEN_COD = '11050503') "
       "THEN EXCEPTION E_KETROVA 'Subcuenta rechazada por la prueba'; END"});
  auto* w = editar("1105");
  ASSERT_TRUE(w);
  escribir(w->Nombre, "CAJA CAMBIADA");
  w->CkTerceros->click();
  e.dialogos.responder(true);
  tecla(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Subcuenta rechazada por la prueba"));
  // "CAJAN" is the old name CAJA followed by the old third-party flag N.
  EXPECT_EQ(uno("SELECT CUEN_NOM || CUEN_TERCERO FROM CUENTAS WHERE CUEN_COD = '1105'"), "CAJAN");
  EXPECT_EQ(uno("SELECT CUEN_TERCERO FROM CUENTAS WHERE CUEN_COD = '110505'"), "N");
  EXPECT_EQ(w->Nombre->text(), "CAJA CAMBIADA") << "what was typed stays for another try";
}

TEST_F(EditorCuentas, ElBloqueoSigueALaCuentaAlMoverse) {
  // Builds a small branch of its own: 119501 has nothing posted and its neighbour 119502 an
  // opening balance, so one F5 goes from an unlocked account to a locked one.
  sql("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('1195', 'PRUEBA')");
  sql("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('119501', 'SIN MOVIMIENTOS')");
  sql("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('119502', 'CON SALDO INICIAL')");
  sql("INSERT INTO SALDOS_INICIALES (CUEN_COD, SAIN_FECHA, SAIN_SALDO) VALUES ('119502', '20260101', 5)");
  auto* w = editar("119501");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->CkTerceros->isEnabled());
  tecla(w, Qt::Key_F5);
  EXPECT_EQ(w->Codigo->text(), "119502");
  EXPECT_FALSE(w->CkTerceros->isEnabled());
  EXPECT_FALSE(w->CkRetencion->isEnabled());
  tecla(w, Qt::Key_F4);
  EXPECT_EQ(w->Codigo->text(), "119501");
  // The lock is worked out again for the account now shown; boxes disabled for 119502 must not
  // stay disabled on the way back.
  EXPECT_TRUE(w->CkCentros->isEnabled());
  // A refused store stops the move.
  escribir(w->Nombre, "");
  tecla(w, Qt::Key_F5);
  EXPECT_TRUE(e.dialogos.vio("Falta ingresar el nombre de la cuenta."));
  // Moving stores pending changes first. Since the empty name is refused, the editor stays on
  // 119501 instead of dropping the edit.
  EXPECT_EQ(w->Codigo->text(), "119501");
  EXPECT_EQ(uno("SELECT CUEN_NOM FROM CUENTAS WHERE CUEN_COD = '119501'"), "SIN MOVIMIENTOS");
}

TEST_F(EditorCuentas, PrimeraCuentaConF4DosVeces) {
  // A code that does not exist opens the editor on the first account of the chart, which is the
  // lowest code.
  auto* w = editar("NO EXISTE", true);
  ASSERT_TRUE(w);
  const QString primera = uno("SELECT MIN(CUEN_COD) FROM CUENTAS_NIIF");
  EXPECT_EQ(w->Codigo->text(), primera);
  tecla(w, Qt::Key_F4);
  EXPECT_EQ(w->Codigo->text(), primera);
  // The first F4 on the first account is silent and only the second one beeps; the account shown
  // stays the same both times.
  EXPECT_EQ(pitidos, 0);
  tecla(w, Qt::Key_F4);
  EXPECT_EQ(pitidos, 1);
  EXPECT_EQ(w->Codigo->text(), primera);
}

TEST_F(EditorCuentas, SinDerechoNoGuarda) {
  acceso(0, false);
  auto* w = editar("1105");
  ASSERT_TRUE(w);
  escribir(w->Nombre, "OTRO NOMBRE");
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList(kSinAcceso));
  EXPECT_EQ(uno("SELECT CUEN_NOM FROM CUENTAS WHERE CUEN_COD = '1105'"), "CAJA");
}

TEST_F(EditorCuentas, FechaBloqueoPorConfiguracion) {
  auto* w = editar("1105");
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->Fechabloqueo->isVisible());
  configurar("VALIDAR FECHA DE CIERRE POR CUENTA CONTABLE", "SI");
  // A second editor is opened because the setting is looked at when the window opens; the first
  // one was opened before the change and had the date hidden.
  auto* v = editar("1105");
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->Fechabloqueo->isVisible());
  escribir(v->Fechabloqueo, "20261130");
  tecla(v, Qt::Key_F2);
  EXPECT_EQ(uno("SELECT CUEN_FECBLO FROM CUENTAS WHERE CUEN_COD = '1105'"), "20261130");
}

// --- ledgers -------------------------------------------------------------------------------------------------

class Libros : public CuentasLibros {
 protected:
  // Hands the account over in cuenta_consulta before opening. FormActivate, which reads the lines,
  // is called directly so the test does not depend on the window system delivering an activation
  // event.
  Tfauxiliar* auxiliar(const QString& cuenta, bool niif = false) {
    fdmcnt->cuenta_consulta = cuenta;
    auto* w = niif ? abrir<Tfauxiliarniif>("Tfauxiliarniif") : abrir<Tfauxiliar>("Tfauxiliar");
    if (w) w->FormActivate();
    return w;
  }
  // A voucher of the adjustments period on 233550 in both books: credit 1,000.00 on a base of 5,000.00.
  void ajuste() {
    // The date carries month 13. Compared as text, 20261305 falls after 20261231 and before
    // 20270101, which gives the adjustments a period of their own between December and January.
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
        "ENCO_CONCEPTO) VALUES (9001, 'CC', 'DM', '000090', '20261305', 'AJUSTE DE CIERRE')");
    // One voucher header serves both books, each with its own table of lines. The credit of
    // 1,000.00 to 233550 is balanced by a debit of the same amount to 519530.
    for (const char* t : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
      sql(QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_BASE, CODE_CREDITO, TERC_NIT) VALUES "
                  "(9001, 1, '233550', 5000, 1000, '800123456')")
              .arg(t));
      sql(QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) VALUES (9001, 2, '519530', 1000)")
              .arg(t));
    }
  }
};

TEST_F(Libros, SaldoInicialLineasYSumasPorPeriodo) {
  ajuste();
  periodo("2026", 10);
  auto* w = auxiliar("233550");
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_EQ(w->Nombre->text(), "SERVICIOS PUBLICOS");
  struct Caso {
    QString ano, mes, saldo, conceptos, base, credito;
  };
  // Alt+Left moves forward: November, December, "Ajustes", January.
  const Caso casos[] = {
      {"2026", "Noviembre", "-100,000.00", "PAPELERIA NOVIEMBRE", "0.00", "45,000.00"},
      {"2026", "Diciembre", "-145,000.00", "", "0.00", "0.00"},
      {"2026", "Ajustes", "-145,000.00", "AJUSTE DE CIERRE", "5,000.00", "1,000.00"},
      {"2027", "Enero", "-146,000.00", "", "0.00", "0.00"},
  };
  // Each opening balance carries the credits before it: -20,000 less October's 80,000 gives
  // -100,000 for November, less 45,000 gives -145,000 for December. The adjustment of 1,000
  // reaches January as -146,000.
  for (const auto& c : casos) {
    EXPECT_EQ(QString::number(w->Ano->value()), c.ano);
    // "Ajustes" is not an entry of the month list. In that period the box has no current index and
    // shows the name as its placeholder.
    EXPECT_EQ(w->Mes->currentIndex() < 0 ? w->Mes->placeholderText() : w->Mes->currentText(), c.mes);
    EXPECT_EQ(w->Saldo->text(), c.saldo) << c.mes.toStdString();
    EXPECT_EQ(columna(w->CDatos, "CONCEPTO").join(","), c.conceptos) << c.mes.toStdString();
    EXPECT_EQ(w->SumBase->text(), c.base) << c.mes.toStdString();
    EXPECT_EQ(w->SumCredito->text(), c.credito) << c.mes.toStdString();
    // Pressed after the last case too, so the month runs from 10 to 11, 12, then 0 and 1 of 2027.
    // That is why the stored period read below is 2027-1, February.
    tecla(w, Qt::Key_Left, Qt::AltModifier);
  }
  // The move was stored as the user's period; Alt+Right goes back from January to "Ajustes" of the year before.
  EXPECT_EQ(uno("SELECT USER_ANOCNT || '-' || USER_PERCNT FROM USUARIO WHERE USER_COD = ?", {fdm->usuario}), "2027-1");
  periodo("2027", 0);
  // Setting the period in fdmcnt changes nothing on screen; leer brings in the lines, balance and
  // sums for it.
  w->leer();
  tecla(w, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(fdmcnt->mes_contable, 12);
  EXPECT_EQ(fdmcnt->ano_contable, "2026");
  EXPECT_EQ(w->Mes->placeholderText(), "Ajustes");
  // The opening balance at the first period of the books.
  periodo("2026", 0);
  w->leer();
  // The balance dated 20260101 already counts as January's opening balance, so it does not show up
  // as a line of that month.
  EXPECT_EQ(w->Saldo->text(), "-20,000.00");
  EXPECT_EQ(w->CDatos->registros(), 0);
}

// "Refrescar" of the navigator reads lines, opening balance and sums again, in the order the user chose.
TEST_F(Libros, RefrescarLeeDeNuevoEnElOrdenElegido) {
  ajuste();
  periodo("2026", 12);
  auto* w = auxiliar("233550", true);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->DBNavigator1->Refrescar->isVisibleTo(w));
  QHeaderView* titulos = w->DBGrid1->horizontalHeader();
  // Finds the column by its field name, so the test does not depend on where the grid places it.
  int credito = -1;
  for (int c = 0; c < titulos->count(); ++c)
    if (w->DBGrid1->modelo()->campo_de_columna(c) == "CREDITO") credito = c;
  ASSERT_GE(credito, 0);
  // A click on the title sorts by credit. The voucher added next has an earlier date but a larger
  // credit, 2,000 against 1,000: by date it would come first, by credit it comes second, so the
  // final order shows which one was used.
  QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                    QPoint(titulos->sectionViewportPosition(credito) + 5, titulos->height() / 2));
  // Another desk posts an earlier line of the period, with a larger credit.
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
      "ENCO_CONCEPTO) VALUES (9002, 'CC', 'DM', '000091', '20261301', 'SEGUNDO AJUSTE')");
  sql("INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CREDITO) VALUES "
      "(9002, 1, '233550', 2000)");
  sql("INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) VALUES "
      "(9002, 2, '519530', 2000)");
  EXPECT_EQ(columna(w->CDatos, "CONCEPTO").join(","), "AJUSTE DE CIERRE");
  w->DBNavigator1->Refrescar->click();
  EXPECT_EQ(columna(w->CDatos, "CONCEPTO").join(","), "AJUSTE DE CIERRE,SEGUNDO AJUSTE") << "still by credit";
  EXPECT_EQ(w->SumCredito->text(), "3,000.00");
}

TEST_F(Libros, InicioDeLosLibrosPitaYSeQueda) {
  // The setting counts months from 1 while mes_contable counts from 0, so "1" here and
  // periodo("2026", 0) both mean January.
  configurar("ANO DE INICIO", "2026");
  configurar("MES DE INICIO", "1");
  periodo("2026", 0);
  auto* w = auxiliar("233550", true);
  ASSERT_TRUE(w);
  tecla(w, Qt::Key_Right, Qt::AltModifier);
  // Alt+Right goes back in this ledger. At the first period of the books it beeps and leaves month
  // and year alone.
  EXPECT_EQ(pitidos, 1);
  EXPECT_EQ(w->Mes->currentText(), "Enero");
  EXPECT_EQ(w->Ano->value(), 2026);
}

TEST_F(Libros, ElegirMesYAnoSoloEnMemoria) {
  periodo("2026", 0);
  auto* w = auxiliar("519530", true);
  ASSERT_TRUE(w);
  const QString guardado =
      uno("SELECT USER_ANOCNT || '-' || USER_PERCNT FROM USUARIO WHERE USER_COD = ?", {fdm->usuario});
  w->Mes->setCurrentIndex(9);
  // QComboBox sends activated only when the user chooses an entry, not on setCurrentIndex, so the
  // test emits it. Index 9 is October.
  emit w->Mes->activated(9);
  EXPECT_EQ(w->Saldo->text(), "0.00");
  EXPECT_EQ(columna(w->CDatos, "DEBITO"), QStringList("80000"));
  w->Ano->setFocus();
  w->Ano->selectAll();
  QTest::keyClicks(w->Ano, "2025");
  EXPECT_EQ(fdmcnt->ano_contable, "2025");
  EXPECT_EQ(w->CDatos->registros(), 0);
  // Choosing in the month and year boxes moves the shared period in memory alone, unlike Alt+Left
  // and Alt+Right, which also store it for the user.
  EXPECT_EQ(uno("SELECT USER_ANOCNT || '-' || USER_PERCNT FROM USUARIO WHERE USER_COD = ?", {fdm->usuario}), guardado);
}

TEST_F(Libros, BorrarDesdeElAuxiliar) {
  // F3 in the ledger needs right 32. It is looked up at each press, so withdrawing it further down
  // takes effect while the window is open.
  acceso(32, true);
  // A voucher made by a sales invoice is refused with the invoice's long name.
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_TIPOREF, "
      "ENCO_IDREF) VALUES (9002, 'CC', 'DM', '000091', '20261120', 31, 7)");
  sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) VALUES (9002, 1, '519530', 7)");
  periodo("2026", 10);
  auto* w = auxiliar("519530");
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->CDatos->localizar("ID", 9002));
  tecla(w, Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Debe utilizar la opcion FACTURA DE VENTA para borrar el comprobante"));
  // Both November lines are still there: the one from the demo data and the one of voucher 9002.
  EXPECT_EQ(w->CDatos->registros(), 2);
  // A voucher typed by hand goes, in both books, after a Yes; the lines are read again.
  const QString id =
      uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE PRCO_PREF = 'DM' AND ENCO_NUMERO = "
          "'000002'");
  ASSERT_TRUE(w->CDatos->localizar("ID", id.toInt()));
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  tecla(w, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente el comprobante CC DM 000002?"));
  EXPECT_EQ(columna(w->CDatos, "ID"), QStringList("9002"));
  // Deleting from the local ledger removes the voucher's NIIF lines too, so the two books do not
  // drift apart.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {id}), "0");
  // Without the right the ledger closes.
  acceso(32, false);
  e.dialogos.limpiar_registro();
  tecla(w, Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList(kSinAcceso));
  EXPECT_FALSE(w->isVisible());
}

TEST_F(Libros, EnterConFiltrosNoAbreYElRegresoReleeLasLineas) {
  periodo("2026", 10);
  auto* w = auxiliar("233550", true);
  ASSERT_TRUE(w);
  w->ckfiltro->setChecked(true);
  w->DBGrid1->setFocus();
  tecla(w, Qt::Key_Return);
  // With the filter box ticked, Enter hands over no voucher, so nothing is left in id_comprobante
  // for an editor to open.
  EXPECT_TRUE(fdmcnt->id_comprobante.isEmpty());
  // Another window changed the voucher meanwhile: the next activation shows it.
  sql("UPDATE COMPROBANTE_DETALLE_NIIF SET CODE_CREDITO = 46000 WHERE CUEN_COD = '233550' AND CODE_FECHA = "
      "'20261110'");
  w->FormActivate();
  EXPECT_EQ(w->SumCredito->text(), "46,000.00");
}

TEST_F(Libros, SaldosPorTerceroYSuAuxiliar) {
  // A third party whose opening balance is zero and has no movement is not listed.
  sql("INSERT INTO SALDOS_INICIALES_NIIF (CUEN_COD, TERC_NIT, SAIN_FECHA, SAIN_SALDO) "
      "VALUES ('233550', '79123456', '20260101', 0)");
  periodo("2026", 10);
  fdmcnt->cuenta_consulta = "233550";
  auto* w = abrir<Tfsaldotercniif>("Tfsaldotercniif");
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  w->FormActivate();
  // Two third parties are listed for November: 800123456, with a balance of -20,000 - 80,000 =
  // -100,000, and 900555777, which has only its credit of 45,000. 79123456 is left out although it
  // has an opening row, because that row is zero.
  EXPECT_EQ(columna(w->CDatos, "CODIGO"), QStringList({"800123456", "900555777"}));
  EXPECT_EQ(columna(w->CDatos, "INICIAL"), QStringList({"-100000", "0"}));
  EXPECT_EQ(columna(w->CDatos, "FINAL"), QStringList({"-100000", "-45000"}));
  EXPECT_EQ(w->SumInicial->text(), "-100,000.00");
  EXPECT_EQ(w->SumDebitos->text(), "0.00");
  EXPECT_EQ(w->SumCreditos->text(), "45,000.00");
  EXPECT_EQ(w->SumFinal->text(), "-145,000.00");
  // The cursor stays on the NIT while the period moves (here Alt+Right goes forward), or goes to the first row.
  ASSERT_TRUE(w->CDatos->localizar("CODIGO", "900555777"));
  // The direction is the reverse of the account ledger's: here Alt+Right goes to the later period
  // and Alt+Left to the earlier one.
  tecla(w, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(w->Mes->currentText(), "Diciembre");
  EXPECT_EQ(kv::texto_valor(w->CDatos->valor("CODIGO")).trimmed(), "900555777");
  tecla(w, Qt::Key_Left, Qt::AltModifier);
  tecla(w, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(w->Mes->currentText(), "Octubre");
  // In October 900555777 has neither a balance nor a movement, so its row is gone and the cursor
  // falls back to the first one.
  EXPECT_EQ(columna(w->CDatos, "CODIGO"), QStringList("800123456"));
  EXPECT_EQ(w->CDatos->posicion(), 0);
  EXPECT_EQ(columna(w->CDatos, "INICIAL"), QStringList("-20000"));

  // F8: the ledger of the current third party.
  tecla(w, Qt::Key_Right, Qt::AltModifier);
  ASSERT_TRUE(w->CDatos->localizar("CODIGO", "900555777"));
  tecla(w, Qt::Key_F8);
  EXPECT_EQ(fdmcnt->nit_consulta, "900555777");
  // The ledger is created as a child of the balances window, so it is looked up there. Deleting
  // the parent in TearDown deletes it too and clears its own entry in ventanas.
  auto* a = w->findChild<Tfauxiliartercniif*>();
  ASSERT_TRUE(a);
  ventanas << a;
  a->FormActivate();
  EXPECT_EQ(a->Nomtercero->text(), "SUPERMERCADO LA ESQUINA LTDA");
  EXPECT_EQ(a->Nombre->text(), "SERVICIOS PUBLICOS");
  EXPECT_EQ(columna(a->CDatos, "CONCEPTO"), QStringList("PAPELERIA NOVIEMBRE"));
  EXPECT_EQ(a->SumCredito->text(), "45,000.00");
  // Here Alt+Left goes forward.
  tecla(a, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(a->Mes->currentText(), "Diciembre");
  EXPECT_EQ(a->CDatos->registros(), 0);
}

TEST_F(Libros, TerceroSinFichaMuestraNombreVacio) {
  periodo("2026", 10);
  fdmcnt->cuenta_consulta = "233550";
  // No third party has this NIT. The ledger must still open, with an empty name and no lines,
  // instead of failing on the lookup.
  fdmcnt->nit_consulta = "123";
  auto* a = abrir<Tfauxiliartercniif>("Tfauxiliartercniif");
  ASSERT_TRUE(a);
  a->FormActivate();
  EXPECT_TRUE(a->Nomtercero->text().isEmpty());
  EXPECT_EQ(a->CDatos->registros(), 0);
}

// --- the doors of the charts ----------------------------------------------------------------------------------

TEST_F(CuentasLibros, LasPuertasDeLosPlanes) {
  // The chart opens with its cursor on this account, and the windows reached by key take their
  // code from the current row.
  fdmcnt->cuenta_inicial = "1105";
  auto* c = abrir<Tfcuentas>("Tfcuentas");
  ASSERT_TRUE(c);
  QTest::keyClick(c->DBGrid1, Qt::Key_F5);
  EXPECT_TRUE(c->findChild<Tfnvacuenta*>());
  QTest::keyClick(c->DBGrid1, Qt::Key_F4);
  auto* m = c->findChild<Tfmodcuenta*>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Codigo->text(), "1105");

  acceso(1, true);
  periodo("2026", 10);
  fdmcnt->cuenta_inicial = "233550";
  auto* n = abrir<Tfcuentasniif>("Tfcuentasniif");
  ASSERT_TRUE(n);
  // Stops the test here if the chart opened elsewhere, since every check below assumes that 233550
  // is the current row.
  ASSERT_EQ(n->codigo_actual(), "233550");
  // The buttons captioned F7 and F8 answer to F8 and F9.
  QTest::keyClick(n->DBGrid1, Qt::Key_F8);
  auto* s = n->findChild<Tfsaldotercniif*>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Cuenta->text(), "233550");
  EXPECT_EQ(s->Nombre->text(), "SERVICIOS PUBLICOS");
  QTest::keyClick(n->DBGrid1, Qt::Key_F9);
  auto* a = n->findChild<Tfauxiliarniif*>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Cuenta->text(), "233550");
}

// --- two desks on the server -----------------------------------------------------------------------------------

class CuentasEnServidor : public CuentasLibros {
 protected:
  // Uses the server installation because these tests hold two connections at once, one for each
  // desk.
  CuentasEnServidor() : CuentasLibros(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so preparar does not run and nothing is connected. TearDown
    // still runs and finds an empty list of windows.
    if (!kv::test::hay_servidor()) GTEST_SKIP() << "Sin servidor Firebird de pruebas";
    preparar();
  }
};

TEST_F(CuentasEnServidor, DosCajasCreanElMismoCodigo) {
  auto* w = abrir<Tfnvacuenta>("Tfnvacuenta");
  ASSERT_TRUE(w);
  escribir(w->Codigo, "23355088");
  escribir(w->Nombre, "SEGUNDA CAJA");
  // The other desk stores the same code and commits while this one waits on it.
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  // The transaction stays open after the insert, so the code is taken but not yet visible to the
  // first desk, whose check on leaving the field had found it free.
  auto t = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*t, "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('23355088', 'PRIMERA CAJA')");
  // The commit has to come from another thread: F2 below blocks this one inside its insert. The
  // helper first waits until the other connection is seen blocked, so the commit cannot run before
  // the conflict exists.
  std::thread confirmar([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  tecla(w, Qt::Key_F2);
  // Joined before any check, because the thread uses t and otra by reference, and destroying a
  // std::thread that is still joinable ends the program.
  confirmar.join();
  EXPECT_EQ(e.dialogos.textos(), QStringList("La cuenta 23355088 ya existe."));
  // A duplicate found while storing keeps what was typed, unlike one found on leaving the code
  // field, which empties it.
  EXPECT_EQ(w->Codigo->text(), "23355088");
  EXPECT_EQ(w->Nombre->text(), "SEGUNDA CAJA");
  EXPECT_EQ(uno("SELECT CUEN_NOM FROM CUENTAS WHERE CUEN_COD = '23355088'"), "PRIMERA CAJA");
}

TEST_F(CuentasEnServidor, SaldosDeOtraCajaSeVenAlReleer) {
  periodo("2026", 10);
  fdmcnt->cuenta_consulta = "233550";
  auto* w = abrir<Tfsaldotercniif>("Tfsaldotercniif");
  ASSERT_TRUE(w);
  w->FormActivate();
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  kv::ejecutar(otra,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
               "VALUES (9003, 'CC', 'DM', '000092', '20261120')");
  kv::ejecutar(otra,
               "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, TERC_NIT) "
               "VALUES (9003, 1, '233550', 30000, '800123456')");
  // Activating again has to read in a fresh view of the data. The 30,000 debited by the other desk
  // brings 800123456 from -100,000 to -70,000.
  w->FormActivate();
  EXPECT_EQ(columna(w->CDatos, "FINAL"), QStringList({"-70000", "-45000"}));
  EXPECT_EQ(w->SumDebitos->text(), "30,000.00");
}

}  // namespace
