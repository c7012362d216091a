// The prints of the stock, purchase and payables documents as their users reach them on the demo installation as
// shipped: the document's view opened as the windows that list it open it, inside the real main window at the
// counter's screen size, F2, the print window's own keys, the print options answered with a PDF file, and the PDF read
// back. Each print says what it prints: the company heads it and the user's branch is named as such, every amount
// carries its caption, a printout of one warehouse is that warehouse's, the users are named for what they did, the
// voucher is named by its own prefix and number. Also the demo's rows carry the demo's users.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <optional>

#include "data/barra_estado.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/dminv.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "printing/setupform.h"
#include "tests/app/principal_prueba.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "ui/grilla.h"

using kv::test::LectorPdf;
using kv::test::PrincipalPrueba;

namespace {

// The window of a demo document, opened as its opener opens it: the id into the window's field, the window shown
// in the main window; nullptr when it cannot.
QWidget* abrir_documento(PrincipalPrueba& p, QString* campo, const char* clase, const QString& sql) {
  const QVariant id = kv::valor_unico(fdm->Ketrova, sql);
  if (id.isNull()) return nullptr;
  *campo = id.toString();
  QWidget* w = kv::crear_ventana(clase, p.recibo());
  if (!w) return nullptr;
  kv::mostrar_hija(w);
  p.procesar();
  return p.activa() == w ? w : nullptr;
}

// The view of a demo document, opened as the windows that list it open it; nullptr when it cannot.
QWidget* vista_impresiones(PrincipalPrueba& p, int tipo, const QString& sql) {
  auto v = kv::vista_de_tipo(tipo);
  if (!v) return nullptr;
  return abrir_documento(p, v->campo, v->clase, sql);
}

// The posting review a posting opens when its entry asks for one, saved with its F2.
void revisar_con_f2(PrincipalPrueba& p) {
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    EXPECT_EQ(d->objectName(), "fcontabiliza");
    QTest::keyClick(d, Qt::Key_F2);
    return d->result();
  });
}

// F2 on the window on top: the print window opens, `en_ventana` acts on it by keys, its F2 prints, and the print
// options send the document to the file `nombre` + ".pdf" of the installation folder. The PDF read back; empty when
// none was written.
// `mas_copias`: the print options of the run's later jobs (a document printed in several copies), accepted on the
// destination the first chose.
std::optional<LectorPdf> imprimir_por_teclas(PrincipalPrueba& p, const QString& nombre,
                                             const std::function<void(QDialog*)>& en_ventana = {}, int mas_copias = 0) {
  const QString ruta = p.e->inst.ruta(nombre + ".pdf");
  p.e->dialogos.al_ejecutar([en_ventana](QDialog* d) {
    if (en_ventana) en_ventana(d);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_F2);
    return d->result();
  });
  p.e->dialogos.al_ejecutar([ruta](QDialog* d) {
    auto* f = qobject_cast<TdtSetupForm*>(d);
    EXPECT_NE(f, nullptr) << d->objectName().toStdString();
    if (!f) return int(QDialog::Rejected);
    f->FileRB->click();
    f->editFileName->setFocus();
    QTest::keyClicks(f->editFileName, ruta);
    QTest::keyClick(f->editFileName, Qt::Key_Return);
    return d->result();
  });
  for (int i = 0; i < mas_copias; ++i) p.e->dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Accepted); });
  p.tecla(Qt::Key_F2);
  if (!QFile::exists(ruta)) return std::nullopt;
  return LectorPdf(ruta);
}

QString lineas_pdf(const LectorPdf& pdf, int pagina) { return pdf.renglones(pagina).join("\n"); }
QString texto_pdf(const LectorPdf& pdf) {
  QStringList t;
  for (int i = 0; i < pdf.paginas(); ++i) t << lineas_pdf(pdf, i);
  return t.join("\n");
}

// The letterhead: the company's name on the first line, the user's branch under it as such.
void encabeza_la_compania(const LectorPdf& pdf, int pagina, const QString& sucursal) {
  const QStringList r = pdf.renglones(pagina);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_TRUE(pdf.buscar(pagina, "DISTRIBUIDORA KETROVA DEMO S.A.S.")) << r.join("\n").toStdString();
  EXPECT_TRUE(pdf.buscar(pagina, "Sucursal: " + sucursal)) << r.join("\n").toStdString();
}

// "Imprimir una página por cada bodega" on FC 000101, whose lines lie in the north warehouse (02) and the main one
// (01): one page per warehouse, in the list's order (by name), each heading its own warehouse with its own lines and
// sums (and its share of the withholding) and numbered after the one before; the invoice's posting, posted first,
// goes on none of them, nor its titles. The whole invoice prints it under its titles, the accounts' names whole.
TEST(ImpresionesUsuario, FacturaDeCompraUnaPaginaPorBodega) {
  PrincipalPrueba p("ADMIN", true);
  ASSERT_NE(vista_impresiones(p, 21,
                              "SELECT FACO_ID FROM FACTURAS_COMPRA WHERE PREF_PRE = 'FC' AND FACO_NUMERO = "
                              "'000101'"),
            nullptr)
      << p.mensajes().toStdString();
  revisar_con_f2(p);
  p.tecla(Qt::Key_F11);
  ASSERT_TRUE(fdm->barra()->texto().startsWith("Contabilizado en el comprobante COMPROBANTES DE CONTABILIDAD CP-"))
      << fdm->barra()->texto().toStdString() << " " << p.mensajes().toStdString();
  const auto pdf = imprimir_por_teclas(p, "fc000101", [](QDialog* d) {
    auto* casilla = d->findChild<QCheckBox*>("CheckBox1");
    ASSERT_NE(casilla, nullptr);
    for (int i = 0; i < 12 && QApplication::focusWidget() != casilla; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), casilla);
    QTest::keyClick(casilla, Qt::Key_Space);
    ASSERT_TRUE(casilla->isChecked());
  });
  ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
  ASSERT_EQ(pdf->paginas(), 2) << texto_pdf(*pdf).toStdString();
  struct Pagina {
    QString numero, bodega;
    QStringList lineas, sumas, ajenas;
  } paginas[] = {
      {"1",
       "BODEGA NORTE",
       {"GASEOSA COLA X 400 ML 02 96.00", "AGUA SIN GAS X 600 ML 02 48.00"},
       {"Subtotal 191,520.00", "IVA 36,388.80", "Retención 4,788.00", "Total factura 227,908.80",
        "Neto a pagar 223,120.80"},
       {"BODEGA PRINCIPAL", "217,056.00", "444,964.80"}},
      {"2",
       "BODEGA PRINCIPAL",
       {"GASEOSA COLA X 400 ML 01 120.00"},
       {"Subtotal 182,400.00", "IVA 34,656.00", "Retención 4,560.00", "Total factura 217,056.00",
        "Neto a pagar 212,496.00"},
       {"BODEGA NORTE", "173,644.80", "444,964.80"}},
  };
  for (int i = 0; i < 2; ++i) {
    const Pagina& pg = paginas[i];
    SCOPED_TRACE(pg.bodega.toStdString());
    const QString t = lineas_pdf(*pdf, i);
    EXPECT_EQ(pdf->renglones(i).value(0), pg.numero) << t.toStdString();
    EXPECT_TRUE(pdf->buscar(i, pg.bodega)) << t.toStdString();
    for (const QString& s : pg.lineas + pg.sumas)
      EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    for (const QString& s : pg.ajenas) EXPECT_FALSE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("MERCANCIAS EN ALMACEN")) << "the whole invoice's posting lines";
    EXPECT_FALSE(t.contains("Contabilización")) << "no title without its posting block\n" << t.toStdString();
    encabeza_la_compania(*pdf, i, "NORTE");
  }
  // The whole invoice prints its posting under its titles, every account's name whole.
  ASSERT_NE(vista_impresiones(p, 21,
                              "SELECT FACO_ID FROM FACTURAS_COMPRA WHERE PREF_PRE = 'FC' AND FACO_NUMERO = "
                              "'000101'"),
            nullptr)
      << p.mensajes().toStdString();
  const auto entera = imprimir_por_teclas(p, "fc000101entera");
  ASSERT_TRUE(entera && entera->valido()) << p.mensajes().toStdString();
  const QString t = texto_pdf(*entera);
  EXPECT_TRUE(t.contains("Contabilización Decreto 2649")) << t.toStdString();
  EXPECT_TRUE(t.contains("Contabilización NIIF")) << t.toStdString();
  const auto nombres = kv::filas(fdm->Ketrova,
                                 "SELECT DISTINCT TRIM(C.CUEN_NOM) FROM COMPROBANTE_ENCABEZADO E "
                                 "JOIN COMPROBANTE_DETALLE D ON D.ENCO_CONSEC = E.ENCO_CONSEC "
                                 "JOIN CUENTAS C ON C.CUEN_COD = D.CUEN_COD WHERE E.ENCO_TIPOREF = 21 AND "
                                 "E.ENCO_IDREF = (SELECT FACO_ID FROM FACTURAS_COMPRA WHERE PREF_PRE = 'FC' AND "
                                 "FACO_NUMERO = '000101')");
  ASSERT_FALSE(nombres.empty());
  bool largo = false;
  for (const auto& n : nombres) {
    const QString nombre = n[0].toString();
    largo = largo || nombre.size() > 30;
    EXPECT_TRUE(t.contains(nombre)) << nombre.toStdString() << "\n" << t.toStdString();
  }
  EXPECT_TRUE(largo) << "a name longer than 30 characters among them";
}

// The supplier notes as the payables clerk prints them once posted: every amount under its caption, the posting
// blocks under their titles with their accounts' names, the support document's code captioned (empty for the credit
// note not yet sent), who stored the note and who prints it.
TEST(ImpresionesUsuario, NotasDeProveedorConSusRotulos) {
  struct Nota {
    int tipo;
    const char* sql;
    QStringList montos;
    QString cuenta;  // the name of an account its posting moves
    bool con_cuds;
  } notas[] = {
      {51,
       "SELECT NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'NDP' AND NDPR_NUMERO = '000001'",
       {"Valor 100,000.00", "IVA 19,000.00", "Retención en la fuente 2,500.00", "Total 119,000.00",
        "Neto a pagar 116,500.00"},
       "ENERGIA ELECTRICA",
       true},
      {52,
       "SELECT NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR WHERE PREF_PRE = 'NCP' AND NCPR_NUMERO = '000001'",
       {"Valor 50,000.00", "IVA 9,500.00", "Retención en la fuente 0.00", "Total 59,500.00", "Neto a pagar 59,500.00"},
       "PROVEEDORES NACIONALES",
       false},
  };
  for (const Nota& n : notas) {
    SCOPED_TRACE(n.tipo);
    PrincipalPrueba p("ADMIN", true);
    ASSERT_NE(vista_impresiones(p, n.tipo, n.sql), nullptr) << p.mensajes().toStdString();
    revisar_con_f2(p);
    p.tecla(Qt::Key_F11);
    ASSERT_TRUE(fdm->barra()->texto().startsWith("Contabilizado en el comprobante COMPROBANTES DE CONTABILIDAD "))
        << fdm->barra()->texto().toStdString() << " " << p.mensajes().toStdString();
    const auto pdf = imprimir_por_teclas(p, QString("nota%1").arg(n.tipo));
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    const QString t = texto_pdf(*pdf);
    for (const QString& s : n.montos + QStringList{"Contabilización Decreto 2649", "Contabilización NIIF",
                                                   "Cuenta Nombre de la cuenta Débito Crédito", n.cuenta,
                                                   "Registró: ADMIN", "Imprimió: ADMINISTRADOR DEMO"})
      EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    EXPECT_EQ(t.count(n.cuenta), 2) << "both books\n" << t.toStdString();
    EXPECT_EQ(t.contains(QRegularExpression("CUDS: [0-9a-f]{64,}")), n.con_cuds) << t.toStdString();
    encabeza_la_compania(*pdf, 0, "NORTE");
  }
}

// Each demo print that shows a total of a document whose view shows one prints the view's figure: the two
// applications (the payables application APP 000001 lists both sides of each crossing, FC 000101 and ANP 000001 at
// 116,500, and applied 116,500 once), the customer and supplier notes' net, the provisional receipt's amount received;
// the applications' columns captioned, who stored them and who prints them.
TEST(ImpresionesUsuario, ElTotalDeCadaImpresionEsElDeSuVista) {
  auto campo = [](const char* nombre) {
    return [nombre](QWidget* v) {
      auto* c = v->findChild<QLineEdit*>(nombre);
      return c ? c->text().trimmed() : QString();
    };
  };
  struct Caso {
    int tipo;
    const char* sql;
    std::function<QString*()> campo;  // the window's field when the type has no view in the views' table
    const char* clase;
    std::function<QString(QWidget*)> total_vista;
    const char* total_impreso;  // what the print's total follows
    QStringList dice;
  } casos[] = {
      {53,
       "SELECT APPR_ID FROM APLICACION_PROVEDOR WHERE PREF_PRE = 'APP' AND APPR_NUMERO = '000001'",
       {},
       nullptr,
       [](QWidget* v) {
         auto* g = v->findChild<kv::Grilla*>();
         return g && g->suma("APPD_APLICADO") ? g->suma("APPD_APLICADO")->text() : QString();
       },
       "Totales 0.00 ",
       {"Documento Prefijo Número Retefuente Aplicado", "FACTCOMP FC 000101 0.00 116,500.00", "Totales 0.00 116,500.00",
        "Registró: ADMIN", "Imprimió: ADMINISTRADOR DEMO"}},
      {43,
       "SELECT APCL_ID FROM APLICACION_CLIENTE WHERE PREF_PRE = 'AP'",
       {},
       nullptr,
       [](QWidget* v) {
         auto* l = v->findChild<QLabel*>("SumAplicado");
         return l ? l->text() : QString();
       },
       "Totales ",
       {"Documento Prefijo Número Abono Retefuente", "Tipo Número Abono Total abono", "Registró: ADMIN",
        "Imprimió: ADMINISTRADOR DEMO"}},
      {41,
       "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'ND' AND NDCL_NUMERO = '000301'",
       {},
       nullptr,
       campo("ENeto"),
       "Neto: ",
       {}},
      {42,
       "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NC' AND NCCL_NUMERO = '000301'",
       {},
       nullptr,
       campo("ENeto"),
       "Neto: ",
       {}},
      {51,
       "SELECT NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'NDP' AND NDPR_NUMERO = '000001'",
       {},
       nullptr,
       campo("ENeto"),
       "Neto a pagar ",
       {}},
      {52,
       "SELECT NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR WHERE PREF_PRE = 'NCP' AND NCPR_NUMERO = '000001'",
       {},
       nullptr,
       campo("ENeto"),
       "Neto a pagar ",
       {}},
      {65,
       "SELECT RCPR_ID FROM RECIBO_PROVISIONAL WHERE PREF_PRE = 'RP' AND RCPR_NUMERO = '005400'",
       [] { return &fdmcja->id_reciprov; },
       "Tfconsreciprov",
       campo("EMonto"),
       "Total recibido: ",
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    PrincipalPrueba p("ADMIN", true);
    QWidget* v = c.campo ? abrir_documento(p, c.campo(), c.clase, c.sql) : vista_impresiones(p, c.tipo, c.sql);
    ASSERT_NE(v, nullptr) << p.mensajes().toStdString();
    const QString en_vista = c.total_vista(v);
    ASSERT_FALSE(en_vista.isEmpty());
    const auto pdf = imprimir_por_teclas(p, QString("total%1").arg(c.tipo));
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    const QString t = texto_pdf(*pdf);
    const auto total =
        QRegularExpression(QRegularExpression::escape(c.total_impreso) + "(-?[0-9,]+\\.[0-9]{2})").match(t);
    ASSERT_TRUE(total.hasMatch()) << t.toStdString();
    EXPECT_EQ(total.captured(1), en_vista) << t.toStdString();
    for (const QString& x : c.dice) EXPECT_TRUE(t.contains(x)) << x.toStdString() << "\n" << t.toStdString();
    encabeza_la_compania(*pdf, 0, "NORTE");
  }
}

// The receivables prints of the demo say what each amount is: the debit note's value, VAT, withholding and net
// with the net in words, the credit note alike, the returned cheque with its bank, cheque, value, concept and users,
// the provisional receipt RP 005400 with its columns' headers, the 1,000 withheld from the 51,000 its voucher
// credits and the 50,000 received.
TEST(ImpresionesUsuario, LasImpresionesDeCarteraRotulanSusMontos) {
  struct Caso {
    int tipo;
    const char* sql;
    std::function<QString*()> campo;  // the window's field, of the data modules of the case's main window
    const char* clase;
    QStringList dice;
    QStringList rotulos_con_monto;
  } casos[] = {
      {41,
       "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'ND' AND NDCL_NUMERO = '000301'",
       nullptr,
       nullptr,
       {"Valor: 12,605.04", "IVA: 2,394.96", "Retención en la fuente: 0.00", "Neto: 15,000.00",
        "Son: QUINCE MIL PESOS M/CTE", "Concepto: INTERESES DE MORA FV 00000301", "Registró: ADMIN",
        "Imprimió: ADMINISTRADOR DEMO"},
       {}},
      {42,
       "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NC' AND NCCL_NUMERO = '000301'",
       nullptr,
       nullptr,
       {"Son: VEINTE MIL PESOS M/CTE", "Concepto: DESCUENTO COMERCIAL FV 00000302"},
       {"Valor:", "IVA:", "Retención en la fuente:", "Neto:"}},
      {77,
       "SELECT MIN(DVCH_ID) FROM DEVOLUCION_CHEQUES",
       nullptr,
       nullptr,
       {"Banco: 07 BANCOLOMBIA", "Cheque No.: 4455667 Valor: 80,000.00",
        "Concepto: CHEQUE DEVUELTO FONDOS INSUFICIENTES", "Registró: ADMIN", "Imprimió: ADMINISTRADOR DEMO"},
       {}},
      {65,
       "SELECT RCPR_ID FROM RECIBO_PROVISIONAL WHERE PREF_PRE = 'RP' AND RCPR_NUMERO = '005400'",
       [] { return &fdmcja->id_reciprov; },
       "Tfconsreciprov",
       {"Documento Número Abono Retefuente Saldo", "FACTURA 00005401 35,000.00 1,000.00 44,000.00",
        "Retención en la fuente: 1,000.00", "Total recibido: 50,000.00", "Son: CINCUENTA MIL PESOS M/CTE"},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    PrincipalPrueba p("ADMIN", true);
    QWidget* v = c.campo ? abrir_documento(p, c.campo(), c.clase, c.sql) : vista_impresiones(p, c.tipo, c.sql);
    ASSERT_NE(v, nullptr) << p.mensajes().toStdString();
    const auto pdf = imprimir_por_teclas(p, QString("cartera%1").arg(c.tipo));
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    const QString t = texto_pdf(*pdf);
    for (const QString& x : c.dice) EXPECT_TRUE(t.contains(x)) << x.toStdString() << "\n" << t.toStdString();
    for (const QString& r : c.rotulos_con_monto)
      EXPECT_TRUE(t.contains(QRegularExpression(QRegularExpression::escape(r) + " -?[0-9,]+\\.[0-9]{2}")))
          << r.toStdString() << "\n"
          << t.toStdString();
  }
}

// The cashier's stock prints: the transfer's second total captioned and its third party's name whole, the assembly's
// weight total captioned (his right hides the components and the other totals), the counting sheet AJ 000002 naming the
// administrator who stored it and the cashier who prints it.
TEST(ImpresionesUsuario, DocumentosDeInventarioDelCajero) {
  struct Caso {
    int tipo;
    const char* sql;
    QStringList dice;
    QStringList no_dice;
  } casos[] = {
      {13,
       "SELECT TRAN_ID FROM TRASFERENCIAS WHERE PREF_PRE = 'TR' AND TRAN_NUMERO = '000001'",
       {"Totales 24.00 153,600.00", "Total más consumo 153,600.00", "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S."},
       {}},
      {15,
       "SELECT ENSA_ID FROM ENSAMBLES WHERE PREF_PRE = 'EA' AND ENSA_NUMERO = '000001'",
       {"Peso total 11.20"},
       {"Totales 11.20"}},
      {14,
       "SELECT AJUS_ID FROM AJUSTES WHERE PREF_PRE = 'AJ' AND AJUS_NUMERO = '000002'",
       {"Registró: ADMIN", "Imprimió: CAJERO DEMO"},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    PrincipalPrueba p("CAJERO", true);
    ASSERT_NE(vista_impresiones(p, c.tipo, c.sql), nullptr) << p.mensajes().toStdString();
    const auto pdf = imprimir_por_teclas(p, QString("inventario%1").arg(c.tipo));
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    const QString t = texto_pdf(*pdf);
    for (const QString& s : c.dice) EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    for (const QString& s : c.no_dice) EXPECT_FALSE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    encabeza_la_compania(*pdf, 0, "PRINCIPAL");
  }
}

// The payment CE 000001 names the demo's administrator as the user who stored it, never the engine's account.
TEST(ImpresionesUsuario, EgresoNombraAlUsuarioDelDemo) {
  PrincipalPrueba p("CAJERO", true);
  ASSERT_NE(vista_impresiones(p, 62, "SELECT EGRE_ID FROM EGRESOS WHERE PREF_PRE = 'CE' AND EGRE_NUMERO = '000001'"),
            nullptr)
      << p.mensajes().toStdString();
  const auto pdf = imprimir_por_teclas(p, "ce000001");
  ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
  const QString t = texto_pdf(*pdf);
  EXPECT_TRUE(t.contains("Registró: ADMIN")) << t.toStdString();
  EXPECT_FALSE(t.contains("SYSDBA")) << t.toStdString();
  encabeza_la_compania(*pdf, 0, "PRINCIPAL");
}

// F11 on AJ 000001 posts it and the status bar names the voucher as its editor does (the type's name, not its code);
// F11 again opens the voucher, whose print names it by its own prefix and number, its date as the voucher keeps it
// and its accounts' names whole.
TEST(ImpresionesUsuario, ElComprobanteSeNombraComoEnSuEditor) {
  PrincipalPrueba p("ADMIN", true);
  const QString ajuste = "SELECT AJUS_ID FROM AJUSTES WHERE PREF_PRE = 'AJ' AND AJUS_NUMERO = '000001'";
  ASSERT_NE(vista_impresiones(p, 14, ajuste), nullptr) << p.mensajes().toStdString();
  revisar_con_f2(p);
  p.tecla(Qt::Key_F11);
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT TRIM(PRCO_PREF), TRIM(ENCO_NUMERO), ENCO_FECHA FROM COMPROBANTE_ENCABEZADO WHERE "
                           "ENCO_TIPOREF = 14 AND ENCO_IDREF = (" +
                               ajuste + ")");
  ASSERT_EQ(f.size(), 1u) << p.mensajes().toStdString();
  const QString prefijo = f[0][0].toString(), numero = f[0][1].toString();
  EXPECT_EQ(prefijo, "IN");
  EXPECT_EQ(fdm->barra()->texto(), "Contabilizado en el comprobante COMPROBANTES DE CONTABILIDAD IN-" + numero + ".");
  p.tecla(Qt::Key_F11);
  ASSERT_EQ(p.activa() ? p.activa()->objectName() : QString(), "fedtmovimien") << p.mensajes().toStdString();
  const auto pdf = imprimir_por_teclas(p, "comprobante");
  ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
  const QString t = texto_pdf(*pdf);
  const QString fecha = f[0][2].toString().trimmed();
  for (const QString& s : {"IN " + numero, "COMPROBANTES DE CONTABILIDAD Fecha: " + fecha,
                           QString("613505 COSTO DE MERCANCIAS VENDIDAS"), QString("Imprimió: ADMINISTRADOR DEMO")})
    EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
  EXPECT_FALSE(t.contains("CC " + numero)) << t.toStdString();
}

// The print options of the assembly print: "ea1.pdf" typed with the snapshot format in the list writes a PDF, and
// the next print proposes PDF.
TEST(ImpresionesUsuario, UnArchivoPdfEsUnPdf) {
  PrincipalPrueba p("ADMIN", true);
  const QString ensamble = "SELECT ENSA_ID FROM ENSAMBLES WHERE PREF_PRE = 'EA' AND ENSA_NUMERO = '000001'";
  ASSERT_NE(vista_impresiones(p, 15, ensamble), nullptr) << p.mensajes().toStdString();
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    QTest::keyClick(d, Qt::Key_F2);
    return d->result();
  });
  const QString ruta = p.e->inst.ruta("ea1.pdf");
  p.e->dialogos.al_ejecutar([ruta](QDialog* d) {
    auto* f = static_cast<TdtSetupForm*>(d);
    f->FileRB->click();
    f->cboxFormat->setCurrentIndex(f->cboxFormat->findText("Rave Snapshot File (NDR)"));
    f->editFileName->setFocus();
    QTest::keyClicks(f->editFileName, ruta);
    QTest::keyClick(f->editFileName, Qt::Key_Return);
    return d->result();
  });
  p.tecla(Qt::Key_F2);
  LectorPdf pdf(ruta);
  ASSERT_TRUE(pdf.valido()) << "a file named .pdf is a PDF";
  EXPECT_TRUE(texto_pdf(pdf).contains("ENSAMBLE DE PRODUCTOS")) << texto_pdf(pdf).toStdString();
  ASSERT_NE(vista_impresiones(p, 15, ensamble), nullptr) << p.mensajes().toStdString();
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    QTest::keyClick(d, Qt::Key_F2);
    return d->result();
  });
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    EXPECT_EQ(static_cast<TdtSetupForm*>(d)->cboxFormat->currentText(), "Adobe Acrobat (PDF)");
    return int(QDialog::Rejected);
  });
  p.tecla(Qt::Key_F2);
}

// One document of every type the demo holds, printed from its window as its user reaches it (the view its lists
// open, or the window that shows a document without one: the provisional receipt, the reservation, the points
// redemption, the production plan): each finds its layout in the demo and its PDF names the document.
TEST(ImpresionesUsuario, UnDocumentoDeCadaTipoDelDemoSeImprime) {
  struct Documento {
    int tipo;
    const char* tabla;
    const char* id;
    const char* numero;
    const char* prefijo;  // empty: the table has no prefix column
    QString* campo = nullptr;
    const char* clase = nullptr;  // without them the type's view
    int mas_copias = 0;           // its print's later copies, each with its print options
  };
  PrincipalPrueba p("ADMIN", true);
  const Documento documentos[] = {
      {11, "ENTRADAS", "ENTR_ID", "ENTR_NUMERO", "EN"},
      {12, "SALIDAS", "SALI_ID", "SALI_NUMERO", "SA"},
      {13, "TRASFERENCIAS", "TRAN_ID", "TRAN_NUMERO", "TR"},
      {14, "AJUSTES", "AJUS_ID", "AJUS_NUMERO", "AJ"},
      {15, "ENSAMBLES", "ENSA_ID", "ENSA_NUMERO", "EA"},
      {16, "DESENSAMBLES", "DESE_ID", "DESE_NUMERO", "DE"},
      {17, "RESERVAS", "RESE_ID", "RESE_NUMERO", "0000", &fdmInv->id_reserva, "Tfedtreservas"},
      {21, "FACTURAS_COMPRA", "FACO_ID", "FACO_NUMERO", "FC"},
      {22, "REMISION_PROVEEDOR", "REPR_ID", "REPR_NUMERO", "RP"},
      {23, "ORDENES_COMPRA", "ORDC_ID", "ORDC_NUMERO", "OC"},
      {23, "ORDENES_COMPRA", "ORDC_ID", "ORDC_NUMERO", "OCI"},
      {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "DVCO_NUMERO", "DC"},
      {27, "PLAN_PRODUCCION", "PLPR_ID", "PLPR_NUMERO", ""},
      {31, "FACTURAS", "FACT_ID", "FACT_NUMERO", "FV", nullptr, nullptr, 3},
      {32, "REMISIONES_VENTA", "REVT_ID", "REVT_NUMERO", "RM", nullptr, nullptr, 1},
      {33, "DEVOLUCIONES_VENTAS", "DEVT_ID", "DEVT_NUMERO", "DV"},
      {34, "PEDIDOS", "PEDI_ID", "PEDI_NUMERO", "PE"},
      {35, "COTIZACIONES", "COTI_ID", "COTI_NUMERO", "CO"},
      {41, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "NDCL_NUMERO", "ND"},
      {42, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "NCCL_NUMERO", "NC"},
      {43, "APLICACION_CLIENTE", "APCL_ID", "APCL_NUMERO", "AP"},
      {45, "ANTICIPOS_CLIENTE", "ANCL_ID", "ANCL_NUMERO", "0000"},
      {51, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "NDPR_NUMERO", "NDP"},
      {52, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "NCPR_NUMERO", "NCP"},
      {53, "APLICACION_PROVEDOR", "APPR_ID", "APPR_NUMERO", "APP"},
      {55, "ANTICIPOS_PROVEEDOR", "ANPR_ID", "ANPR_NUMERO", "ANP"},
      {61, "RECIBOS_CAJA", "RECA_ID", "RECA_NUMERO", "RC"},
      {62, "EGRESOS", "EGRE_ID", "EGRE_NUMERO", "CE"},
      {65, "RECIBO_PROVISIONAL", "RCPR_ID", "RCPR_NUMERO", "RP", &fdmcja->id_reciprov, "Tfconsreciprov"},
      {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "DVCH_NUMDOC", ""},
      {81, "PUNTOS_VEND_REDENCION", "PTVR_ID", "PTVR_NUMERO", "", &fdmter->id_redencion_vendedor, "Tfconsrediptosv"},
  };
  for (const Documento& d : documentos) {
    const QString donde = *d.prefijo ? QString(" WHERE PREF_PRE = '%1'").arg(d.prefijo) : QString();
    const QString sql = QString("SELECT FIRST 1 %1 FROM %2%3 ORDER BY %1").arg(d.id, d.tabla, donde);
    const QString numero =
        kv::texto_valor(
            kv::valor_unico(fdm->Ketrova,
                            QString("SELECT FIRST 1 %1 FROM %2%3 ORDER BY %4").arg(d.numero, d.tabla, donde, d.id)))
            .trimmed();
    SCOPED_TRACE(QString("%1 %2 %3").arg(d.tipo).arg(d.prefijo, numero).toStdString());
    ASSERT_FALSE(numero.isEmpty()) << "the demo holds one";
    p.e->dialogos.limpiar_registro();
    QPointer<QWidget> w = d.campo ? abrir_documento(p, d.campo, d.clase, sql) : vista_impresiones(p, d.tipo, sql);
    ASSERT_NE(w, nullptr) << p.mensajes().toStdString();
    const auto pdf = imprimir_por_teclas(p, QString("tipo%1%2").arg(d.tipo).arg(d.prefijo), {}, d.mas_copias);
    EXPECT_FALSE(p.mensajes().contains("No se encontró el formato")) << p.mensajes().toStdString();
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    EXPECT_TRUE(texto_pdf(*pdf).contains(numero)) << texto_pdf(*pdf).toStdString();
    // The production plan asks before its lines are dropped, as it always does.
    if (d.tipo == 27) p.e->dialogos.responder(true);
    if (auto* m = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr) m->close();
    p.procesar();
  }
}

// The demo as make-demo.sh leaves it, with the day's documents: no row names the engine's account as its user, and a
// document's audit rows name the user the document names (the cashier's invoices, the administrator's payment).
TEST(ImpresionesUsuario, LasFilasDelDemoNombranASusUsuarios) {
  kv::test::Entorno e;
  kv::test::documentos_del_dia(e);
  e.conectar("ADMIN");
  const auto columnas =
      kv::filas(e.dm->Ketrova,
                "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                "AND RF.RDB$FIELD_NAME CONTAINING 'USUARIO' AND RF.RDB$RELATION_NAME <> "
                "'CAMBIOS_ESQUEMA'");
  ASSERT_GT(columnas.size(), 30u);
  QStringList con_motor;
  for (const auto& c : columnas) {
    const QString tabla = c[0].toString(), columna = c[1].toString();
    const int n =
        kv::valor_unico(e.dm->Ketrova,
                        QString("SELECT COUNT(*) FROM \"%1\" WHERE TRIM(\"%2\") = 'SYSDBA'").arg(tabla, columna))
            .toInt();
    if (n > 0) con_motor << QString("%1.%2: %3").arg(tabla, columna).arg(n);
  }
  EXPECT_TRUE(con_motor.isEmpty()) << con_motor.join("\n").toStdString();
  const auto distintos =
      kv::filas(e.dm->Ketrova,
                "SELECT COUNT(*) FROM AUDITORIA A JOIN FACTURAS F ON F.FACT_ID = A.AUDI_IDDOC "
                "WHERE A.TIDO_COD = 31 AND TRIM(A.AUDI_USUARIO) <> TRIM(F.FACT_USUARIO) "
                "UNION ALL SELECT COUNT(*) FROM AUDITORIA A JOIN EGRESOS G ON G.EGRE_ID = A.AUDI_IDDOC "
                "WHERE A.TIDO_COD = 62 AND TRIM(A.AUDI_USUARIO) <> TRIM(G.EGRE_USUARIO)");
  EXPECT_EQ(distintos[0][0].toInt(), 0);
  EXPECT_EQ(distintos[1][0].toInt(), 0);
  EXPECT_GT(
      kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 31 AND AUDI_USUARIO = 'CAJERO'")
          .toInt(),
      0);
}

}  // namespace

namespace {

// The notice the status bar shows now, of kind `estado`, stays the demo's "DURACION DE LAS ADVERTENCIAS" (5 s) from
// here, when the program answers again, and then goes.
void dura_lo_que_dice_su_ajuste(kv::BarraEstado::Estado estado) {
  kv::BarraEstado* b = fdm->barra();
  ASSERT_EQ(b->estado(), estado) << b->texto().toStdString();
  const QString texto = b->texto();
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return b->texto() != texto; }, 9000)) << texto.toStdString();
  EXPECT_GE(t.elapsed(), 4500) << texto.toStdString();
  EXPECT_LE(t.elapsed(), 6500) << texto.toStdString();
  EXPECT_EQ(b->estado(), kv::BarraEstado::Estado::Reposo);
}

}  // namespace

// Every notice the demo's prints and posts show lasts its set time after the print or the post, however long the
// user stayed in the windows in front: the red one the print window of NCP 000001 and DC 000002 shows as it opens
// (the support document not sent), the green one of F11 on FC 000101 after its review window.
TEST(ImpresionesUsuario, CadaAvisoDuraSuTiempo) {
  {
    SCOPED_TRACE("FC 000101 F11");
    PrincipalPrueba p("ADMIN", true);
    ASSERT_NE(vista_impresiones(p, 21,
                                "SELECT FACO_ID FROM FACTURAS_COMPRA WHERE PREF_PRE = 'FC' AND FACO_NUMERO = '000101'"),
              nullptr)
        << p.mensajes().toStdString();
    // The review window stays a while after its F2, as a user leaves it.
    p.e->dialogos.al_ejecutar([](QDialog* d) {
      QTest::keyClick(d, Qt::Key_F2);
      QTest::qWait(2000);
      return d->result();
    });
    p.tecla(Qt::Key_F11);
    ASSERT_TRUE(fdm->barra()->texto().startsWith("Contabilizado en el comprobante ")) << p.mensajes().toStdString();
    dura_lo_que_dice_su_ajuste(kv::BarraEstado::Estado::Aviso);
  }
  const struct {
    int tipo;
    const char* sql;
  } impresos[] = {
      {52, "SELECT NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR WHERE PREF_PRE = 'NCP' AND NCPR_NUMERO = '000001'"},
      {24, "SELECT DVCO_ID FROM DEVOLUCIONES_COMPRAS WHERE PREF_PRE = 'DC' AND DVCO_NUMERO = '000002'"},
  };
  for (const auto& d : impresos) {
    SCOPED_TRACE(d.sql);
    PrincipalPrueba p("ADMIN", true);
    ASSERT_NE(vista_impresiones(p, d.tipo, d.sql), nullptr) << p.mensajes().toStdString();
    // The print window sends the document as it opens, which the notice is about; the user reads the window a
    // while before its F2.
    const auto pdf = imprimir_por_teclas(p, QString("aviso%1").arg(d.tipo), [](QDialog*) { QTest::qWait(3000); });
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    dura_lo_que_dice_su_ajuste(kv::BarraEstado::Estado::Advertencia);
  }
}
