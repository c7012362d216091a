// Customer notes written from the statement (F9 on an invoice and on a debit note, a number too short, the list
// and its delete) and the credit causation view's cancel and delete, with and without the reason asked by
// configuration, for a user without access, a non-administrator and a credit with a paid instalment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/dataset.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "receivables/cartcliente.h"
#include "receivables/conscausacredito.h"
#include "receivables/notascliente.h"
#include "receivables/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

// Shared ground for the tests here. Each test gets its own Entorno, whose dialogos both answers
// questions and records what was shown, so a test sets the answer before the click that asks and
// reads the record afterwards.
class Base : public ::testing::Test {
 protected:
  // The order matters: the data modules are built from e->dm after the connection is made, and
  // windows must be registered before kv::crear_ventana can find them by name. Today is pinned to
  // 17 December 2026 so that dates worked out from it can be compared with fixed values.
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_receivables();
    fdm->hoy = [] { return QDate(2026, 12, 17); };
  }
  // Finds the first top-level window of type T that is not hidden, brings it to the front and
  // waits for it to be active, since key events and focus checks depend on that. Returns null if
  // there is none. A failed activation marks the test as failed but still returns the window.
  template <typename T>
  T* activa() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(w); t && !t->isHidden()) {
        t->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(t));
        return t;
      }
    return nullptr;
  }
  // Runs before the members are destroyed, so the windows go while the environment they work on
  // still exists.
  void TearDown() override {
    // Deleting one window may take another with it. A QPointer then turns null and deleting null
    // does nothing, where a plain pointer would be deleted twice.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  std::unique_ptr<Entorno> e;
};

using Notas = Base;

// Runs the same path for an invoice and a debit note: F9 on the statement's row opens a note
// already tied to that document, a blank message is refused, and a real one is stored with the
// document's type, id, number and branch.
TEST_F(Notas, F9EnFacturaYNotaDebitoResuelveElDocumentoYGrabaConLlaveDeLaBase) {
  fdmter->nit_elegido = "830111222";
  auto* cartera = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
  ASSERT_TRUE(cartera);
  cartera->show();
  struct Caso {
    int tipo;
    QString item, numero, sucursal;
  };
  // Both documents have id 301, so the type alone tells their notes apart: 31 for the invoice
  // FV00000301 and 41 for the debit note ND000301.
  for (const Caso& c : {Caso{31, "FACTVENT", "FV00000301", "01"}, Caso{41, "NOTADBCL", "ND000301", "01"}}) {
    SCOPED_TRACE(c.tipo);
    // F9 acts on the statement's current row, so the dataset is moved there first.
    ASSERT_TRUE(cartera->CCartera->localizar("TIPO", c.tipo));
    QTest::keyClick(cartera, Qt::Key_F9);
    auto* nota = activa<Tfnotascliente>();
    ASSERT_TRUE(nota);
    EXPECT_FALSE(fdmter->nota_de_documento);
    // The kind is fixed at 3, the one that is about a document, and the user can't change it or
    // search for another document.
    EXPECT_FALSE(nota->LTipoNota->isEnabled());
    EXPECT_EQ(nota->LTipoNota->currentData().toInt(), 3);
    EXPECT_TRUE(nota->SBBuscar->isHidden());
    EXPECT_EQ(nota->LTipo->currentText(), c.item);
    EXPECT_EQ(nota->NroFac->text(), c.numero);
    EXPECT_EQ(nota->NombreCliente->text(), "DISTRIBUIDORA EL PORVENIR S.A.S.");
    // Without its message (blanks only) the note is refused, said, and nothing stored.
    const int antes = kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_CLIENTES").toInt();
    e->dialogos.limpiar_registro();
    QTest::keyClicks(nota->Mensaje, "   ");
    QTest::keyClick(nota, Qt::Key_F2);
    EXPECT_EQ(e->dialogos.textos(), QStringList({"Falta ingresar el mensaje de la nota."}));
    EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_CLIENTES").toInt(), antes);
    ASSERT_EQ(activa<Tfnotascliente>(), nota) << "the window stays for the message";
    EXPECT_EQ(nota->focusWidget(), nota->Mensaje);
    // Removes the three blanks, otherwise they would lead the stored text and the exact comparison
    // below would fail.
    nota->Mensaje->clear();
    QTest::keyClicks(nota->Mensaje, "LLAMAR EL LUNES");
    QTest::keyClick(nota, Qt::Key_F2);
    QApplication::processEvents();
    // Newest key first, so row 0 is the note just written even where the document already had one.
    auto f = kv::filas(fdm->Ketrova,
                       "SELECT NOCL_ID, NOCL_TIPODOC, NOCL_IDDOC, NOCL_NUMDOC, CLSU_COD, TINO_COD, NOCL_TEXTO "
                       "FROM NOTAS_CLIENTES WHERE NOCL_TIPODOC = ? ORDER BY NOCL_ID DESC",
                       {c.tipo});
    ASSERT_FALSE(f.empty());
    EXPECT_GT(f[0][0].toInt(), 1) << "the database keys the note";
    // The id is resolved from the document, while the window shows the number: FV00000301 and
    // ND000301 both give 301.
    EXPECT_EQ(f[0][2].toInt(), 301);
    EXPECT_EQ(f[0][3].toString(), c.numero);
    EXPECT_EQ(f[0][4].toString(), c.sucursal);
    EXPECT_EQ(f[0][5].toInt(), 3);
    EXPECT_EQ(f[0][6].toString(), "LLAMAR EL LUNES");
  }
  // The statement shows the latest note of the document.
  cartera->SBActualizar->click();
  // The rows were loaded before the notes were written, hence the refresh before this lookup.
  ASSERT_TRUE(cartera->CCartera->localizar("TIPO", 41));
  EXPECT_EQ(cartera->CCartera->texto("NOTA"), "LLAMAR EL LUNES");
}

// The note's date by keys (the statement's F9, the message, Tab): a day its month lacks is refused naming "Fecha",
// stays as typed and stores nothing; mended, the note stores the date typed.
TEST_F(Notas, UnaFechaQueNoExisteNoSeGrabaComoOtra) {
  fdmter->nit_elegido = "830111222";
  auto* cartera = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
  ASSERT_TRUE(cartera);
  cartera->show();
  ASSERT_TRUE(cartera->CCartera->localizar("TIPO", 31));
  QTest::keyClick(cartera, Qt::Key_F9);
  auto* nota = activa<Tfnotascliente>();
  ASSERT_TRUE(nota);
  const int antes = kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_CLIENTES").toInt();
  nota->Mensaje->setFocus();
  QTest::keyClicks(nota->Mensaje, "FECHA POR TECLAS");
  // Sent to whichever widget has the focus, as a real Tab would be; the next check proves that it
  // leads from the message to the date.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), nota->EFecha);
  e->dialogos.limpiar_registro();
  // Only digits are typed; the field supplies the slashes, so 20260230 reads 2026/02/30.
  QTest::keyClicks(nota->EFecha, "20260230");
  QTest::keyClick(nota->EFecha, Qt::Key_Tab);
  // Gives the event loop time to finish the focus change and its refusal before the result is
  // read.
  QTest::qWait(20);
  const QString rehusada = "'2026/02/30' no es una fecha válida (aaaa/mm/dd) para el campo Fecha";
  // Comparing the whole list also proves that the message is shown once, not once per event.
  EXPECT_EQ(e->dialogos.textos(), QStringList{rehusada});
  EXPECT_EQ(QApplication::focusWidget(), nota->EFecha);
  EXPECT_EQ(nota->EFecha->text(), "2026/02/30");
  // Emptied so that the next check counts what F2 alone brings up: the same refusal, again a
  // single time.
  e->dialogos.limpiar_registro();
  QTest::keyClick(nota, Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_EQ(e->dialogos.textos(), QStringList{rehusada});
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_CLIENTES").toInt(), antes) << "nothing stored";
  ASSERT_EQ(activa<Tfnotascliente>(), nota);
  // Mended: the whole text selected is typed over.
  nota->EFecha->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(nota->EFecha, "20261201");
  QTest::keyClick(nota, Qt::Key_F2);
  QApplication::processEvents();
  // Found by its text, which no other test writes, so the key isn't needed.
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT NOCL_FECHA FROM NOTAS_CLIENTES WHERE NOCL_TEXTO = 'FECHA POR TECLAS'")
                .toDate(),
            QDate(2026, 12, 1));
}

// A double click on the balance of a row with a note opens that note for editing; the text typed is stored over
// it. A note deleted meanwhile is told and nothing opens; a double click elsewhere opens the document instead.
TEST_F(Notas, DobleClicEnElSaldoDeUnaNotaLaEdita) {
  // The key goes in as 0 and the database assigns the real one. This becomes the invoice's second
  // and latest note, the one the statement shows.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO NOTAS_CLIENTES (NOCL_ID, TERC_NIT, NOCL_FECHA, NOCL_TEXTO, TINO_COD, NOCL_TIPODOC, "
               "NOCL_IDDOC, NOCL_NUMDOC, CLSU_COD) VALUES (0, '830111222', DATE '2026-12-15', 'PAGA EL VIERNES', 3, "
               "31, 301, 'FV00000301', '01')");
  QStringList vistas;
  // Stands in for the invoice's view: it notes which invoice was asked for, clears the id and
  // returns null so that no window opens. An empty vistas therefore means the double click did not
  // go to the document.
  kv::registrar_ventana("Tfconsfactventa", "Tfconsfactventa", [&](QWidget*) -> QWidget* {
    vistas << fdmfact->id_factura;
    fdmfact->id_factura.clear();
    return nullptr;
  });
  fdmter->nit_elegido = "830111222";
  auto* cartera = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
  ASSERT_TRUE(cartera);
  cartera->show();
  // Double-clicks the cell of the given field on invoice 00000301. An ASSERT in here leaves just
  // the lambda, not the test.
  auto doble_clic = [&](const QString& campo) {
    ASSERT_TRUE(cartera->CCartera->localizar("NUMERO", "00000301"));
    kv::Grilla* g = cartera->DBGridEh1;
    // The row comes from the grid's current index, which follows the localizar above; the column
    // is looked up by field name, so the order of columns doesn't matter.
    const QModelIndex i = g->model()->index(g->currentIndex().row(), g->modelo()->columna(campo));
    g->setFocus();
    g->setCurrentIndex(i);
    // The cell must be scrolled into view before its rectangle is taken, or the click could land
    // outside the visible area.
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    // Qt item views receive the mouse on their viewport, not on the view itself. A plain click
    // precedes the double click, as with a real mouse.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
  };
  ASSERT_TRUE(cartera->CCartera->localizar("NUMERO", "00000301"));
  ASSERT_EQ(cartera->CCartera->texto("NOTA"), "PAGA EL VIERNES");
  doble_clic("SALDO");
  auto* nota = activa<Tfmodnotacliente>();
  ASSERT_TRUE(nota) << e->dialogos.textos().join("|").toStdString();
  EXPECT_EQ(nota->Mensaje->toPlainText(), "PAGA EL VIERNES");
  EXPECT_FALSE(nota->LTipoNota->isEnabled());
  nota->Mensaje->setFocus();
  // Ctrl+End puts the cursor after the existing text, so the typing is appended to it.
  QTest::keyClick(nota->Mensaje, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(nota->Mensaje, " SIN FALTA");
  QTest::keyClick(nota, Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_EQ(
      kv::valor_unico(fdm->Ketrova,
                      "SELECT FIRST 1 NOCL_TEXTO FROM NOTAS_CLIENTES WHERE NOCL_TIPODOC = 31 AND NOCL_IDDOC = 301 "
                      "ORDER BY NOCL_ID DESC")
          .toString(),
      "PAGA EL VIERNES SIN FALTA")
      << "the latest note of the document, edited in place";
  // Two is the note already there plus the one inserted above; a third would mean that the edit
  // had stored a new note.
  EXPECT_EQ(
      kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_CLIENTES WHERE NOCL_TIPODOC = 31 AND NOCL_IDDOC = 301")
          .toInt(),
      2)
      << "no note added";
  EXPECT_TRUE(vistas.isEmpty());

  // Elsewhere on the row: the invoice's view.
  doble_clic("NUMERO");
  EXPECT_EQ(vistas, QStringList{"301"});
  // A note deleted by another desk: the edit says so and does not open.
  fdmter->id_nota_cliente = "999999";
  // A window that refuses to open comes back as null from kv::crear_ventana.
  EXPECT_FALSE(kv::crear_ventana("Tfmodnotacliente"));
  EXPECT_TRUE(e->dialogos.vio("No se encontró la nota de cliente."));
}

// Works from the customer's list of notes: a new note with a number that matches no document, then
// the reminder date, then the delete with a No and a Yes.
TEST_F(Notas, UnNumeroMasCortoQueSuParteNoExisteYLaListaBorraTrasPreguntar) {
  fdmter->nit_tercero = "830111222";
  ASSERT_TRUE(kv::crear_ventana("Tfbuscnotas"));
  auto* lista = activa<Tfbuscnotas>();
  // The list may have been created without being shown. It is then picked up among the hidden
  // windows and shown, since the keys below need a visible window.
  if (!lista) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<Tfbuscnotas*>(w)) lista = t;
    ASSERT_TRUE(lista);
    lista->show();
  }
  EXPECT_EQ(lista->CNotas->registros(), 1);
  QTest::keyClick(lista, Qt::Key_F5);
  auto* nota = activa<Tfnotascliente>();
  ASSERT_TRUE(nota);
  EXPECT_FALSE(nota->NroFac->isEnabled()) << "only a note of kind 3 is about a document";
  // Chosen by its code rather than its position, so a reordered list of kinds does not matter. The
  // change of kind is what enables the number.
  nota->LTipoNota->setCurrentIndex(nota->LTipoNota->findData(3));
  ASSERT_TRUE(nota->NroFac->isEnabled());
  nota->NroFac->setFocus();
  // 0301 ends like 00000301 but is not completed to it: leaving the field reports that no such
  // document exists and empties it.
  QTest::keyClicks(nota->NroFac, "0301");
  QTest::keyClick(nota->NroFac, Qt::Key_Tab);
  EXPECT_TRUE(e->dialogos.vio("No existe el documento a pagar"));
  EXPECT_TRUE(nota->NroFac->text().isEmpty());
  // "Generar compromiso" puts a reminder 30 days ahead, and unticking keeps it.
  nota->CBCompromiso->click();
  // The first click ticks and sets the date, the second unticks. From 17 December, 14 days reach
  // the 31st and 16 more give 16 January 2027.
  nota->CBCompromiso->click();
  EXPECT_EQ(nota->ERecordar->date(), QDate(2027, 1, 16));
  QTest::keyClick(nota, Qt::Key_Escape);
  delete nota;

  lista->FormActivate();
  // The answer is queued before the key is pressed. With No the single note stays; with Yes
  // further down the table is left empty.
  e->dialogos.responder(false);
  QTest::keyClick(lista, Qt::Key_F3);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_CLIENTES").toInt(), 1);
  e->dialogos.responder(true);
  QTest::keyClick(lista, Qt::Key_F3);
  EXPECT_TRUE(e->dialogos.vio("Desea borrar definitivamente la Nota PROMETE PAGAR EL VIERNES"));
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM NOTAS_CLIENTES").toInt(), 0);
  EXPECT_EQ(lista->CNotas->registros(), 0);
}

// Adds to Base what the tests on credit 301 share: opening its view, reading its state, audit
// trail and ledger rows from the database, and switching on the reason.
class Credito : public Base {
 protected:
  // The id must be set before the window is created, because the window takes its credit from
  // there. Returns null if it did not open, which callers check with ASSERT_TRUE.
  Tfconscausacredito* abrir() {
    fdmfact->id_credito = "301";
    ventana = qobject_cast<Tfconscausacredito*>(kv::crear_ventana("Tfconscausacredito"));
    if (ventana) ventana->show();
    return ventana;
  }
  QString anulado() {
    return kv::texto_valor(
        kv::valor_unico(fdm->Ketrova, "SELECT CRCA_ANULADO FROM CREDITO_CARTERA WHERE CRCA_ID = 301"));
  }
  // Reasons audited for credit 301 under one operation, "A" for cancelling and "D" for deleting. A
  // missing reason reads as "-", so {"-"} is an audited act without a reason and an empty list
  // means nothing was audited.
  QStringList razones(const QString& oper) {
    QStringList r;
    for (const auto& f : kv::filas(fdm->Ketrova,
                                   "SELECT COALESCE(AUDI_RAZON, '-') FROM AUDITORIA WHERE TIDO_COD = 48 AND "
                                   "AUDI_IDDOC = 301 AND AUDI_OPER = ?",
                                   {oper}))
      r << f[0].toString();
    return r;
  }
  // Counts the instalment rows, type 49, in the whole ledger and not just those of credit 301.
  int cuotas_en_cartera() {
    return kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOREF = 49").toInt();
  }
  // Writes the setting whether or not it exists yet, then reloads the configuration so that the
  // running program sees it. It also takes effect for a view that is already open.
  void con_razon() {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('GENERAL', 'GENERAL', 'ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS', 'SI') "
                 "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    fdm->cargue_configuracion();
  }
  // TearDown deletes the window, and this pointer then turns null by itself.
  QPointer<Tfconscausacredito> ventana;
};

// CAJERO has no right to cancel here, so the click ends in the refusal and the credit stays at
// "N".
TEST_F(Credito, MuestraElCreditoYSinAccesoNoAnula) {
  ASSERT_TRUE(abrir());
  EXPECT_EQ(ventana->windowTitle(), QString::fromUtf8("Causar Crédito "));
  EXPECT_EQ(ventana->Factura->text(), "FV00000304");
  EXPECT_EQ(ventana->Valor->text(), "357,000.00");
  EXPECT_EQ(ventana->Sucursal->text(), "01 - PRINCIPAL");
  EXPECT_EQ(ventana->CCuotas->registros(), 3);
  // The three instalments add up to the credit's own value.
  EXPECT_EQ(ventana->SumMonto->text(), "357,000.00");
  ventana->SBAnular->click();
  EXPECT_TRUE(e->dialogos.vio(QString::fromUtf8("Acceso no permitido. Comuníquese con el administrador del sistema.")));
  EXPECT_EQ(anulado(), "N");
  // A credit that does not exist: told, and nothing opens.
  fdmfact->id_credito = "999";
  EXPECT_FALSE(kv::crear_ventana("Tfconscausacredito"));
  EXPECT_TRUE(e->dialogos.vio(QString::fromUtf8("No se encontró la causación de crédito")));
}

// Follows one credit through both uses of the same button: the first press cancels it, and once it
// is cancelled an administrator's next press deletes it.
TEST_F(Credito, AnularSinRazonYBorrarConRazonQuitanElCreditoYSusCuotas) {
  fdm->principal().es_administrador = true;
  ASSERT_TRUE(abrir());
  EXPECT_EQ(cuotas_en_cartera(), 3);
  e->dialogos.responder(true);
  ventana->SBAnular->click();
  EXPECT_TRUE(e->dialogos.vio("Esta seguro de Causación de Credito NoCC00000001?"));
  EXPECT_EQ(anulado(), "S");
  EXPECT_EQ(razones("A"), QStringList{"-"});
  EXPECT_EQ(cuotas_en_cartera(), 0) << "a cancelled credit's instalments leave the ledger";
  // The invoice it financed is open again.
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                           "SELECT SUM(MVCL_DEBITO - MVCL_CREDITO) FROM MOVIMIENTO_CLIENTES "
                                           "WHERE MVCL_TIPOREF = 31 AND MVCL_IDREF = 304"))
                .toGrouped(2),
            "357,000.00");

  con_razon();
  ventana->SBAnular->click();
  EXPECT_FALSE(ventana->PRazon->isHidden());
  // Pressed with the reason still empty: it is refused and nothing is deleted.
  ventana->SBContinuar->click();
  EXPECT_TRUE(e->dialogos.vio("Debera ingresar una razon"));
  QTest::keyClicks(ventana->ERazon, "CLIENTE PAGO DE CONTADO");
  e->dialogos.responder(true);
  ventana->SBContinuar->click();
  EXPECT_TRUE(ventana->PRazon->isHidden());
  // The credit and its instalments both go, while the audit row survives with the reason typed.
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT 1 FROM CREDITO_CARTERA WHERE CRCA_ID = 301").empty());
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT 1 FROM CREDITO_CARTERA_CUOTAS WHERE CRCA_ID = 301").empty());
  EXPECT_EQ(razones("D"), QStringList{"CLIENTE PAGO DE CONTADO"});
}

TEST_F(Credito, ConRazonUnNoNoEscribeYElNoAdministradorNoBorra) {
  // Gives CAJERO the right to cancel. It is written before the view opens, and without it the
  // click is refused, as the first test of this fixture shows.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('CAJERO', 'CARTERA', 22, 'S')");
  con_razon();
  ASSERT_TRUE(abrir());
  ventana->SBAnular->click();
  // The field stops at 255 characters, so 45 of these 300 are dropped.
  QTest::keyClicks(ventana->ERazon, QString(300, 'X'));
  EXPECT_EQ(ventana->ERazon->text().size(), 255);
  // A No to the question leaves the credit uncancelled and writes no audit row.
  e->dialogos.responder(false);
  ventana->SBContinuar->click();
  EXPECT_EQ(anulado(), "N");
  EXPECT_TRUE(razones("A").isEmpty());
  ventana->SBAnular->click();
  QTest::keyClicks(ventana->ERazon, QString(255, 'X'));
  e->dialogos.responder(true);
  ventana->SBContinuar->click();
  EXPECT_EQ(anulado(), "S");
  // A reason of the full 255 characters is stored uncut.
  EXPECT_EQ(razones("A"), QStringList{QString(255, 'X')});
  // Cancelled: a user who is not an administrator is asked nothing and nothing changes.
  e->dialogos.limpiar_registro();
  ventana->SBAnular->click();
  // Set directly, since keystrokes would need the reason panel to be open, which is not assumed
  // here.
  ventana->ERazon->setText("OTRA");
  ventana->SBContinuar->click();
  // The whole record is checked, questions included, so not even a confirmation was asked.
  EXPECT_TRUE(e->dialogos.registro().empty());
  EXPECT_EQ(anulado(), "S");
}

// Deleting a credit with a payment on an instalment must be refused as a whole: credit,
// instalments and audit all stay as they were.
TEST_F(Credito, UnaCuotaPagadaImpideBorrarYNoQuedaNadaAMedias) {
  fdm->principal().es_administrador = true;
  // A receipt paid part of the first instalment.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, TERC_NIT, "
               "MVCL_FECHA, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_CREDITO) "
               "VALUES (49, 301, 'CC', '00000101', '830111222', DATE '2026-11-20', 61, 77, 50000)");
  // Marked as cancelled straight in the table before the view opens, so that the button goes to
  // the delete.
  kv::ejecutar(fdm->Ketrova, "UPDATE CREDITO_CARTERA SET CRCA_ANULADO = 'S' WHERE CRCA_ID = 301");
  ASSERT_TRUE(abrir());
  // Called for each dialog shown. For anything but a question it tries a write on the credit's row
  // that changes no value but still needs its lock; if that would have to wait, the message
  // appeared before the transaction had ended. Questions are left out of the check.
  e->dialogos.al_mostrar([this](const kv::test::Interaccion& i) {
    if (i.tipo != "pregunta") {
      EXPECT_TRUE(kv::test::escribe_sin_esperar(fdm->Ketrova,
                                                "UPDATE CREDITO_CARTERA SET CRCA_ID = CRCA_ID WHERE CRCA_ID = 301"))
          << "no message while the credit's row is locked";
    }
  });
  e->dialogos.responder(true);
  ventana->SBAnular->click();
  EXPECT_TRUE(e->dialogos.vio("tiene cuotas con abonos"));
  EXPECT_EQ(anulado(), "S");
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM CREDITO_CARTERA_CUOTAS WHERE CRCA_ID = 301").toInt(),
            3);
  // No "D" row remains: the audit of the attempted delete must not outlive the refusal.
  EXPECT_TRUE(razones("D").isEmpty());
  // The database keeps it too, whoever deletes.
  EXPECT_THROW(kv::ejecutar(fdm->Ketrova, "DELETE FROM CREDITO_CARTERA WHERE CRCA_ID = 301"), kv::DbError);
}

}  // namespace
