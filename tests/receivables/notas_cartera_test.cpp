// The views of customer debit notes, credit notes and advances, and the posting of a stored document from its view
// (F11) on the demo's debit note ND 000302 (id 5000: 100,000 plus 19% VAT, 2.5% withholding, CREE 400, exchange
// rate 4000) with its interface "NOTAS DEBITO CLIENTES": the flow as a table of what stops it, the review window
// saved and left, a refused voucher, both books balanced, and two desks on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/edtmovimien.h"
#include "accounting/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "receivables/consanticipocar.h"
#include "receivables/consnotacar.h"
#include "receivables/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "ui/construir.h"
#include "ui/impresion_anticipo.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

constexpr int kNota = 5000;

class Vistas : public ::testing::Test {
 protected:
  explicit Vistas(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    como("ADMIN");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_receivables();
    kv::antes_de_paso_vista() = {};
  }
  // Logs in again as the user (the settings are read again); ADMIN is the administrator.
  void como(const QString& usuario) {
    e.conectar(usuario);
    fdm->principal().es_administrador = usuario == "ADMIN";
  }
  void TearDown() override {
    kv::antes_de_paso_vista() = {};
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  template <typename T>
  T* abrir(const QString& clase, QString& campo, int id) {
    campo = QString::number(id);
    auto* w = qobject_cast<T*>(kv::crear_ventana(clase));
    if (w) w->show();
    return w;
  }
  VistaNotaCartera* nota_debito(int id = kNota) {
    return abrir<VistaNotaCartera>("Tfconsnotadebicar", fdmcar->id_notadb, id);
  }
  // The review window of the next posting: saved (F2) or left without saving. Its entry has local-book lines, so
  // it always shows.
  void revisar(bool grabar, int* vistas = nullptr) {
    e.dialogos.al_ejecutar([grabar, vistas](QDialog* d) {
      auto* c = qobject_cast<Tfcontabiliza*>(d);
      if (!c) c = d->findChild<Tfcontabiliza*>();
      EXPECT_TRUE(c) << d->objectName().toStdString();
      if (!c) return int(QDialog::Rejected);
      if (vistas) ++*vistas;
      if (!grabar) return int(QDialog::Rejected);
      c->BitBtn1->click();
      return d->result();
    });
  }
  // What the user was told (messages and questions, not the windows that ran modally).
  QStringList mensajes() const {
    QStringList r;
    for (const auto& i : e.dialogos.registro())
      if (i.tipo != "ejecutar") r << i.texto;
    return r;
  }
  void sql(const QString& s) { kv::ejecutar(fdm->Ketrova, s); }
  int contar(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p).toInt(); }
  int comprobantes(int tipo = 41, int id = kNota) {
    return contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?", {tipo, id});
  }
  // Debits and credits of the document's voucher in a book.
  std::pair<Decimal, Decimal> sumas(const char* tabla, int tipo = 41, int id = kNota) {
    const auto f = kv::filas(fdm->Ketrova,
                             QString("SELECT COALESCE(SUM(D.CODE_DEBITO), 0), COALESCE(SUM(D.CODE_CREDITO), 0) "
                                     "FROM %1 D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                                     "WHERE E.ENCO_TIPOREF = ? AND E.ENCO_IDREF = ?")
                                 .arg(tabla),
                             {tipo, id});
    return {kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1])};
  }
  void acceso_cajero(const QString& modulo, int opcion) {
    sql(QString("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                "('CAJERO', '%1', %2, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)")
            .arg(modulo)
            .arg(opcion));
  }
  Entorno e;
};

// --- the posting flow ---------------------------------------------------------------------------------------------

// What stops the flow before a voucher: nothing is posted, the document keeps no voucher, and once the cause is
// gone the next F11 posts it whole.
TEST_F(Vistas, F11SeDetieneSinComprobanteYElSiguientePostaCompleto) {
  struct Caso {
    const char* nombre;
    QStringList preparar;  // what makes the flow stop
    std::function<void()> guion;
    QString mensaje;  // what the user is told ("" nothing)
    QStringList deshacer;
  };
  const QStringList sin_interfaz{"UPDATE INTERFAZ_CARTERA SET PREF_PRE = 'ZZ' WHERE INCA_ID = 1"};
  const QStringList dos_interfaces{
      "INSERT INTO INTERFAZ_CARTERA (INCA_ID, INCA_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, PRCO_PREF) "
      "VALUES (7, 'NOTAS DEBITO OTRA', 41, 'ND', 'NR', 'ND')"};
  const std::vector<Caso> casos = {
      {"sin interfaz",
       sin_interfaz,
       {},
       "No se han definido interfaces",
       {"UPDATE INTERFAZ_CARTERA SET PREF_PRE = 'ND' WHERE INCA_ID = 1"}},
      {"elector cancelado",
       dos_interfaces,
       [this] { e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); }); },
       "",
       {"DELETE FROM INTERFAZ_CARTERA WHERE INCA_ID = 7"}},
      // Another desk cancelled the note after the view read it: the posting procedure gives no row.
      {"sin fila",
       {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_ANULADO = 'S' WHERE NDCL_ID = 5000"},
       {},
       "",
       {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_ANULADO = 'N' WHERE NDCL_ID = 5000"}},
      // A missing account is an error of the posting: listed, and the review window opens on it; left unsaved.
      {"errores y revisión sin grabar",
       {"DELETE FROM INTERFAZ_CARTERA_CTAS WHERE INCA_ID = 1 AND ICAC_CONCEPTO = 'INGRESOS'"},
       [this] { revisar(false); },
       "Falta la cuenta de ingresos en la interfaz NOTAS DEBITO CLIENTES.",
       {"INSERT INTO INTERFAZ_CARTERA_CTAS (INCA_ID, ICAC_CONCEPTO, CUEN_COD) VALUES (1, 'INGRESOS', '413505')"}},
  };
  auto* w = nota_debito();
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const auto& s : c.preparar) sql(s);
    if (c.guion) c.guion();
    e.dialogos.limpiar_registro();
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_EQ(comprobantes(), 0);
    const QString vistos = mensajes().join(" | ");
    if (QString(c.mensaje).isEmpty())
      EXPECT_TRUE(vistos.isEmpty()) << vistos.toStdString();
    else
      EXPECT_TRUE(vistos.contains(c.mensaje)) << vistos.toStdString();
    EXPECT_EQ(fdm->tipo_doc_contab, 0);
    for (const auto& s : c.deshacer) sql(s);
  }
  e.dialogos.limpiar_registro();
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_TRUE(mensajes().empty()) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(comprobantes(), 1);
  // Net 116,500 to the customer and 2,500 withheld; 100,000 income and 19,000 VAT; the CREE pair of 400.
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE"), std::pair(Decimal(119400), Decimal(119400)));
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF"), std::pair(Decimal(119400), Decimal(119400)));
}

// The posting step fails in the flow: nothing half-way, no dialog under a lock, the next F11 posts.
TEST_F(Vistas, F11ConFallaEnCadaPasoNoDejaNadaAMedias) {
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  for (const char* paso : {"comprobante", "interfaz", "contabilice", "revision", "pendiente"}) {
    SCOPED_TRACE(paso);
    kv::antes_de_paso_vista() = [paso](const QString& p) {
      if (p == paso) throw kv::DbError("Falla de prueba en " + p, {});
    };
    e.dialogos.limpiar_registro();
    if (QString(paso) == "pendiente") revisar(true);
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_EQ(comprobantes(), 0);
    EXPECT_TRUE(e.dialogos.vio("Falla de prueba en")) << e.dialogos.textos().join(" | ").toStdString();
  }
  kv::antes_de_paso_vista() = {};
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(), 1);
}

// A voucher the database refuses leaves the note without voucher; the next F11 posts it.
TEST_F(Vistas, ContabilizaPendienteQueRehusaNoDejaComprobante) {
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  e.como_dueno(
      {"CREATE TRIGGER PRUEBA_RECHAZA FOR COMPROBANTE_ENCABEZADO BEFORE INSERT AS BEGIN "
       "EXCEPTION E_KETROVA 'Comprobante rechazado en la prueba.'; END"});
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(), 0);
  EXPECT_TRUE(e.dialogos.vio("Comprobante rechazado en la prueba.")) << e.dialogos.textos().join(" | ").toStdString();
  e.como_dueno({"DROP TRIGGER PRUEBA_RECHAZA"});
  e.dialogos.limpiar_registro();
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(), 1) << e.dialogos.textos().join(" | ").toStdString();
}

// The review window left unsaved posts nothing; saved, it makes the voucher once.
TEST_F(Vistas, RevisionSinGrabarYGrabada) {
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  int vistas = 0;
  revisar(false, &vistas);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(), 0);
  revisar(true, &vistas);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(vistas, 2);
  EXPECT_EQ(comprobantes(), 1) << e.dialogos.textos().join(" | ").toStdString();
}

// With a voucher: F11 opens it in the editor for a user with option 31, refuses without it, and posts nothing.
TEST_F(Vistas, ComprobanteExistenteSeAbreConLaOpcion31) {
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  ASSERT_EQ(comprobantes(), 1);
  delete w;
  como("CAJERO");
  acceso_cajero("CARTERA", 11);
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CONTABILIDAD' AND ACUS_OPCION = 31");
  w = nota_debito();
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->SBImprimir, Qt::Key_F11);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  acceso_cajero("CONTABILIDAD", 31);
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->SBImprimir, Qt::Key_F11);
  QPointer<Tfedtmovimien> editor = w->findChild<Tfedtmovimien*>();
  for (QWidget* t : QApplication::topLevelWidgets())
    if (!editor) editor = qobject_cast<Tfedtmovimien*>(t);
  ASSERT_TRUE(editor) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_IDREF").toInt(), kNota);
  EXPECT_EQ(comprobantes(), 1);
  delete editor.data();
}

// A NIIF account missing: the error is the note's own (type and origin 41), listed, and the review opens on it.
TEST_F(Vistas, ErroresNiifConElTipoDeLaNota) {
  sql("DELETE FROM INTERFAZ_CARTERA_NIIF WHERE INCA_ID = 1 AND ICAN_CONCEPTO = 'IVA'");
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  int vistas = 0;
  revisar(false, &vistas);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(vistas, 1);
  EXPECT_TRUE(e.dialogos.vio("Falta la cuenta NIIF de IVA")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_TIPODOC = 41 AND ERRO_TIPOORI = 41 AND ERRO_IDDOC = 5000"),
            1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_TIPODOC = 31 AND ERRO_TIPOORI = 41"), 0);
  EXPECT_EQ(comprobantes(), 0);
}

// The print rows of the notes and the advance, in pesos and in the note's currency.
TEST_F(Vistas, FilasDeImpresion) {
  struct Caso {
    QString sql;
    QStringList esperado;  // PREFIJO, NUMERO, MONTO, TOTAL or RTCREEM, NOMBRE
  };
  for (const Caso& c : {
           Caso{"SELECT PREFIJO, NUMERO, MONTO, TOTALPAGAR, NOMBRE FROM IMPR_NOTADBCL(5000, 'N')",
                {"ND", "000302", "100000", "116500", "COMERCIALIZADORA ANDINA S.A.S."}},
           Caso{"SELECT PREFIJO, NUMERO, MONTO, TOTALPAGAR, NOMBRE FROM IMPR_NOTADBCL(5000, 'S')",
                {"ND", "000302", "25", "29.12", "COMERCIALIZADORA ANDINA S.A.S."}},
           Caso{"SELECT PREFIJO, NUMERO, MONTO, TOTALPAGAR, NOMBRE FROM IMPR_NOTACRCL(5000, 'N')",
                {"NC", "000302", "30000", "30000", "INVERSIONES EL OCASO LTDA"}},
           Caso{"SELECT PREFIJO, NUMERO, MONTO, RTCREEM, NOMBRE FROM IMPR_ANTICLIE(5000)",
                {"0000", "005000", "200000", "800", "COMERCIALIZADORA ANDINA S.A.S."}},
       }) {
    SCOPED_TRACE(c.sql.toStdString());
    const auto f = kv::filas(fdm->Ketrova, c.sql);
    ASSERT_EQ(f.size(), 1u);
    QStringList r;
    for (int i = 0; i < 5; ++i)
      r << (i == 2 || i == 3 ? kv::decimal_de(f[0][i]).toString() : kv::texto_valor(f[0][i]).trimmed());
    EXPECT_EQ(r, c.esperado);
  }
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT * FROM IMPR_ANTICLIE(4999)").empty());
}

// F2 in the advance view prints on the layout of type 45 and the advance's prefix, to the default printer (the
// layout names no printer of its own), counts the copy once, and closes; a name of the debit note's vocabulary
// prints nothing on an advance.
TEST_F(Vistas, AnticipoImprimeEnLaImpresoraPredeterminadaYCuentaLaCopia) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  kv::test::ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  const QByteArray antes = qgetenv("LPDEST");
  qputenv("LPDEST", cola.nombre.toUtf8());
  // A layout of the test's own in place of the demo's.
  for (const char* tabla : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
    sql(QString("DELETE FROM %1 WHERE TIDO_COD = 45 AND PREF_PRE = '0000'").arg(tabla));
  sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE) "
      "VALUES (45, '0000', 20, 'N', 40, 'Arial', 9)");
  int item = 0, y = 60;
  for (const char* dato : {"NUMERO", "TERC NOMBRE", "TERC NIT", "RETENCION CREE MONTO", "NOMBRE COPIA"}) {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                 "DAFO_LONG, DAFO_FSIZE, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) "
                 "VALUES (45, '0000', ?, 'S', 100, ?, 40, 10, 'N', 'N', '0', ?)",
                 {QString(dato), y, ++item});
    y += 40;
  }
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CARTERA', 'DOCUMENTOS', "
      "'LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.', 'SI') "
      "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  como("ADMIN");
  auto* w = abrir<Tfconsanticipocar>("Tfconsanticipocar", fdmcar->id_anticipo, 5000);
  ASSERT_TRUE(w);
  bool visto = false;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* impr = qobject_cast<Tfimprimeanticiposcar*>(d);
    if (!impr) impr = d->findChild<Tfimprimeanticiposcar*>();
    EXPECT_TRUE(impr);
    if (!impr) return int(QDialog::Rejected);
    visto = true;
    EXPECT_EQ(impr->windowTitle(), "Imprimir Anticipo Proveedor");
    EXPECT_TRUE(fdmcar->id_anticipo.isEmpty()) << "the print window takes the id and clears the field";
    QTest::keyClick(impr, Qt::Key_F2);
    return int(QDialog::Accepted);
  });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(visto);
  auto pdf = cola.siguiente();
  qputenv("LPDEST", antes);
  ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(pdf->paginas(), 1);
  const QStringList r = pdf->renglones(0);
  ASSERT_EQ(r.size(), 4) << r.join(" / ").toStdString();
  EXPECT_EQ(r[0], "005000");
  EXPECT_EQ(r[1], "COMERCIALIZADORA ANDINA S.A.S.");
  EXPECT_EQ(r[2], "800");
  EXPECT_EQ(r[3], "ORIGINAL");
  EXPECT_EQ(contar("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 45 AND CPDO_IDDOC = 5000"), 1);
}

class VistasServidor : public Vistas {
 protected:
  VistasServidor() : Vistas(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Vistas::SetUp();
  }
};

// Two desks press F11 on one note: the other desk's posting holds the note's entry until it commits; this desk
// waits, is told which voucher the other made (never the engine's text), and the note keeps one voucher.
TEST_F(VistasServidor, F11EnDosEquiposDejaUnComprobante) {
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_NOTADBCL(5000, 1)").toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(), 1);
  const QStringList m = e.dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(
      m[0].startsWith("La nota débito ya fue contabilizada desde otro equipo: comprobante NOTAS DE CARTERA ND-"))
      << m[0].toStdString();
}

// --- the views -----------------------------------------------------------------------------------------------------

TEST_F(Vistas, NotaDebitoMuestraTotalesYLimpiaElCampo) {
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdmcar->id_notadb.isEmpty());
  EXPECT_EQ(w->ENumero->text(), "000302");
  EXPECT_EQ(w->ENombre->text(), "COMERCIALIZADORA ANDINA S.A.S.");
  EXPECT_EQ(w->ETotal->text(), "119,000.00");
  EXPECT_EQ(w->ENeto->text(), "116,500.00");  // no CREE setting: nothing more comes off
  EXPECT_EQ(w->CBAplica->currentText(), "DEVOLCLI");
  EXPECT_EQ(w->ETipoNota->text(), "AJUSTE DE PRECIO");
  EXPECT_EQ(w->LAuditoria->text().left(17), "ID:5000 Registro:");
  EXPECT_TRUE(w->GBases->isHidden());
  w->SBBases->click();
  EXPECT_FALSE(w->GBases->isHidden());
  w->SBContinua->click();
  EXPECT_TRUE(w->GBases->isHidden());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
}

// The CREE self-withholding comes off "Neto:" for notes dated before the setting's date.
TEST_F(Vistas, FechaCreeSeComparaComoFecha) {
  struct Caso {
    QString ajuste, fecha, neto;
    bool aviso;
  };
  for (const Caso& c :
       {Caso{"2013/05/01", "2013-04-30", "116,100.00", false}, Caso{"2013/05/01", "2013-05-01", "116,500.00", false},
        Caso{"", "2013-04-30", "116,500.00", false}, Caso{"01/05/2013", "2013-04-30", "116,500.00", true}}) {
    SCOPED_TRACE((c.ajuste + " " + c.fecha).toStdString());
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CARTERA', 'SALDOS', 'FECHA AUTORETENEDOR DE RETENCION CREE', '" +
        c.ajuste + "') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_FECHA = DATE '" + c.fecha + "' WHERE NDCL_ID = 5000");
    como("ADMIN");
    e.dialogos.limpiar_registro();
    auto* w = nota_debito();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ENeto->text(), c.neto);
    EXPECT_EQ(e.dialogos.vio("FECHA AUTORETENEDOR DE RETENCION CREE"), c.aviso);
    delete w;
  }
}

TEST_F(Vistas, AccesoNegadoNotaFaltanteYAnulada) {
  como("CAJERO");
  EXPECT_FALSE(nota_debito());
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  EXPECT_TRUE(fdmcar->id_notadb.isEmpty());
  acceso_cajero("CARTERA", 11);
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(nota_debito(4999));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encuentra la Nota Debito solicitada"}));
  EXPECT_TRUE(fdmcar->id_notadb.isEmpty());

  // Cancelled: the reason shows, F11 does nothing, printing is still offered.
  e.dialogos.limpiar_registro();
  auto* w = nota_debito(5001);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->PAnulado->isHidden());
  EXPECT_TRUE(w->LAnulado->text().startsWith("FLETE YA COBRADO EN LA FACTURA. Anulado por:"));
  EXPECT_FALSE(w->SpeedButton1->isEnabled());
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(41, 5001), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 41 AND CNTB_IDREF = 5001"), 0);
  EXPECT_TRUE(w->SBImprimir->isEnabled());
}

// The flag "send without invoice reference" is written once, only for a note not yet submitted.
TEST_F(Vistas, SinReferenciaSeGrabaUnaVez) {
  int escrituras = 0;
  e.como_dueno({"CREATE TABLE PRUEBA_SINREF (N INTEGER)",
                "CREATE TRIGGER PRUEBA_SINREF_AU FOR NOTAS_DEBITO_CLIENTES AFTER UPDATE AS BEGIN "
                "IF (OLD.NDCL_SINREF IS DISTINCT FROM NEW.NDCL_SINREF OR NEW.NDCL_SINREF = 'S') THEN "
                "INSERT INTO PRUEBA_SINREF VALUES (1); END"});
  // The print window opens each time and is left without printing.
  for (int i = 0; i < 3; ++i) e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  auto* w = nota_debito();
  ASSERT_TRUE(w);
  w->CBSinRef->setChecked(true);
  QTest::keyClick(w, Qt::Key_F2);
  QTest::keyClick(w, Qt::Key_F2);
  escrituras = contar("SELECT COUNT(*) FROM PRUEBA_SINREF");
  EXPECT_EQ(escrituras, 1);
  EXPECT_EQ(kv::texto_valor(
                kv::valor_unico(fdm->Ketrova, "SELECT NDCL_SINREF FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = 5000")),
            "S");
  // A submitted note ignores the box.
  sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_SINREF = 'N', NDCL_NRONDE = 'CUDE123' WHERE NDCL_ID = 5000");
  delete w;
  sql("DELETE FROM PRUEBA_SINREF");
  w = nota_debito();
  w->CBSinRef->setChecked(true);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PRUEBA_SINREF"), 0);
}

TEST_F(Vistas, NotaCreditoDeTerceroInactivo) {
  auto* w = abrir<VistaNotaCartera>("Tfconsnotacredcar", fdmcar->id_notacr, 5000);
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(fdmcar->id_notacr.isEmpty());
  EXPECT_EQ(w->ENombre->text(), "INVERSIONES EL OCASO LTDA");
  EXPECT_EQ(w->CBAplica->currentText(), "NOTADBCL");
  EXPECT_EQ(w->ENeto->text(), "30,000.00");
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(42, 5000), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 42, 5000), std::pair(Decimal(30000), Decimal(30000)));
  delete w;
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(abrir<VistaNotaCartera>("Tfconsnotacredcar", fdmcar->id_notacr, 4999));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encuentra el Nota Credito solicitada"}));
}

TEST_F(Vistas, AnticipoMuestraNetoSinCreeYSuAnulacion) {
  auto* w = abrir<Tfconsanticipocar>("Tfconsanticipocar", fdmcar->id_anticipo, 5000);
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(w->ETotal->text(), "238,000.00");
  EXPECT_EQ(w->ENeto->text(), "233,000.00");  // CREE 800 never comes off
  EXPECT_EQ(w->ENomDetCli->text(), "DISTRIBUIDORA EL PORVENIR S.A.S.");
  EXPECT_EQ(w->ESucursal->text(), "01 - PRINCIPAL");
  EXPECT_TRUE(w->PAnulado->isHidden());
  delete w;
  w = abrir<Tfconsanticipocar>("Tfconsanticipocar", fdmcar->id_anticipo, 5001);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->LAnulado->text().startsWith("REGISTRADO DOS VECES"));
  EXPECT_TRUE(w->ENomDetCli->text().isEmpty());
  delete w;
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(abrir<Tfconsanticipocar>("Tfconsanticipocar", fdmcar->id_anticipo, 4999));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encuentra la Aplicación solicitada "}));
}

// A user of branch 3 sees only the collectors and salespeople of branch 3 and of branch 0.
TEST_F(Vistas, AnticipoFiltraCobradorYVendedorPorSucursal) {
  sql("UPDATE COBRADORES SET SUCU_ID = 2 WHERE COBR_COD = 1");
  sql("UPDATE VENDEDORES SET SUCU_ID = 0 WHERE VEND_COD = 1");
  fdm->sucursal = 3;
  auto* w = abrir<Tfconsanticipocar>("Tfconsanticipocar", fdmcar->id_anticipo, 5000);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->ECobrador->text().isEmpty());
  EXPECT_FALSE(w->EVendedor->text().isEmpty());
}

}  // namespace
