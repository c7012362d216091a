// Date fields by keys, inside the real main window on the demo as shipped with the day's documents: the cash count
// (Ctrl+E) prints the day its field shows, read once, and a date not typed whole is refused naming the field before
// anything prints; it offers the register the log-in took the receipts at. The invoice search (F8 at the counter)
// takes its dates by keys, Enter in a date searches, and Tab goes from "Hasta:" into the grid, where a row is picked
// by keys.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <variant>

#include "cash/buscfactura.h"
#include "cash/cuadcaja.h"
#include "cash/recicaja.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "tests/app/principal_prueba.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/pdf_lectura.h"
#include "ui/grilla.h"

using kv::test::LectorPdf;
using kv::test::PrincipalPrueba;

namespace {

struct CasoCuadre {
  const char* nombre;
  // The keys typed as the window opens (the keys are in "Fecha:"); a character is typed, an entry of `teclas` pressed.
  std::vector<std::variant<Qt::Key, QString>> teclas;
  QString fecha;    // the day printed, "yyyy/MM/dd"; empty: nothing prints
  QString figura;   // a text of that day's figures (or of the window's other fields) the print holds
  QString mensaje;  // what the cashier is told; empty: nothing
};

// What the user was told (the windows run modally left out).
std::string avisos(const PrincipalPrueba& p) {
  QStringList r;
  for (const auto& i : p.e->dialogos.registro())
    if (i.tipo != "ejecutar") r << i.texto;
  return r.join(" | ").toStdString();
}

void PrintTo(const CasoCuadre& c, std::ostream* os) { *os << c.nombre; }

QString hoy() { return QDate::currentDate().toString("yyyy/MM/dd"); }

std::vector<CasoCuadre> casos_cuadre() {
  const QString mes = QDate::currentDate().toString("yyyy/MM/");
  return {
      // The day's credit sales of the first of December, FV 00000303.
      {"FechaEscritaEntera", {QString("20261201")}, "2026/12/01", "59,500.00", ""},
      // The day erased and typed again: the first of this month.
      {"DiaEscritoDeNuevo",
       {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace, QString("01")},
       mes + "01",
       "CUADRE DE CAJA",
       ""},
      // Tab leaves the date for "Caja:" and "Observación:", where the word goes: the day printed is today's.
      {"TabSaleDeLaFecha", {Qt::Key_Tab, Qt::Key_Tab, QString("hola")}, hoy(), "Observación: hola", ""},
      {"DiaBorrado",
       {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace},
       "",
       "",
       "'" + mes + "' no es una fecha válida (aaaa/mm/dd) para el campo Fecha"},
      {"DiaQueNoExiste",
       {QString("20261235")},
       "",
       "",
       "'2026/12/35' no es una fecha válida (aaaa/mm/dd) para el campo Fecha"},
      // A day its month lacks is never another date: Tab refuses it, the field keeps it, F2 refuses it again.
      {"DiaQueElMesNoTiene",
       {QString("20260230"), Qt::Key_Tab},
       "",
       "",
       "'2026/02/30' no es una fecha válida (aaaa/mm/dd) para el campo Fecha | '2026/02/30' no es una fecha válida "
       "(aaaa/mm/dd) para el campo Fecha"},
      {"FebreroDeUnAnoComun",
       {QString("20250229")},
       "",
       "",
       "'2025/02/29' no es una fecha válida (aaaa/mm/dd) para el campo Fecha"},
      {"MesTrece",
       {QString("20261331")},
       "",
       "",
       "'2026/13/31' no es una fecha válida (aaaa/mm/dd) para el campo Fecha"},
      // Mended after the refusal: the day typed over, the date printed is the one shown.
      {"DiaEnmendado",
       {QString("20260431"), Qt::Key_Tab, QString("20261201")},
       "2026/12/01",
       "59,500.00",
       "'2026/04/31' no es una fecha válida (aaaa/mm/dd) para el campo Fecha"},
  };
}

class CuadreConTeclas : public ::testing::TestWithParam<CasoCuadre> {};

QString texto_pdf_fechas(const LectorPdf& p) {
  QString t;
  for (int i = 0; i < p.paginas(); ++i) t += p.renglones(i).join(" / ") + " / ";
  return t.simplified();
}

TEST_P(CuadreConTeclas, ImprimeElDiaQueMuestraSuCampo) {
  const CasoCuadre& c = GetParam();
  PrincipalPrueba p("CAJERO", true);
  ASSERT_NE(p.recibo(), nullptr);
  p.e->dialogos.limpiar_registro();
  const QString ruta = p.e->inst.ruta("cuadre.PDF");
  bool abierta = false;
  p.e->dialogos.al_ejecutar([&](QDialog* d) {
    QPointer<Tfcuadcaja> w = qobject_cast<Tfcuadcaja*>(d);
    EXPECT_NE(w, nullptr);
    if (!w) return int(QDialog::Rejected);
    abierta = true;
    w->solo_pdf = true;
    w->nombre_pdf = "cuadre";
    EXPECT_EQ(QApplication::focusWidget(), w->Fecini) << "the count opens in its date";
    for (const auto& t : c.teclas) {
      QWidget* f = QApplication::focusWidget();
      if (!f) break;
      if (const auto* k = std::get_if<Qt::Key>(&t))
        QTest::keyClick(f, *k);
      else
        QTest::keyClicks(f, std::get<QString>(t));
      PrincipalPrueba::procesar();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    PrincipalPrueba::procesar();
    if (w && w->isVisible()) {
      // Refused: the date keeps the keys, and Esc leaves the window.
      EXPECT_EQ(QApplication::focusWidget(), w->Fecini);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      PrincipalPrueba::procesar();
    }
    return int(QDialog::Rejected);
  });
  p.tecla(Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(abierta) << p.mensajes().toStdString();
  EXPECT_EQ(avisos(p), c.mensaje.toStdString());
  if (c.fecha.isEmpty()) {
    EXPECT_FALSE(QFile::exists(ruta)) << "nothing prints";
    return;
  }
  ASSERT_TRUE(QFile::exists(ruta));
  const QString t = texto_pdf_fechas(LectorPdf(ruta));
  EXPECT_TRUE(t.contains("Fecha: " + c.fecha)) << t.toStdString();
  EXPECT_TRUE(t.contains(c.figura)) << t.toStdString();
  if (c.fecha != hoy()) {
    EXPECT_FALSE(t.contains("RC000001")) << "today's receipts are not that day's: " << t.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Teclas, CuadreConTeclas, ::testing::ValuesIn(casos_cuadre()), kv::test::PorNombre());

// ADMIN (branch NORTE) is offered CAJA NORTE at log-in, pays part of FVN 00000003 at the counter, and Ctrl+E offers
// that register, chosen: its count holds the receipt.
TEST(CuadreDeLaCaja, OfreceLaCajaDeLosRecibos) {
  QStringList cajas_ingreso;
  PrincipalPrueba p("ADMIN", false, [&](Tfacceso* a) {
    for (int i = 0; i < a->DBLookupComboboxEh1->count(); ++i) cajas_ingreso << a->DBLookupComboboxEh1->itemText(i);
  });
  EXPECT_EQ(cajas_ingreso, QStringList({"CAJA NORTE"}));
  auto* r = qobject_cast<Tfrecicaja*>(p.recibo());
  ASSERT_NE(r, nullptr);
  p.e->dialogos.sin_guion();
  r->Nrofac->setFocus();
  QTest::keyClicks(r->Nrofac, "3");
  p.tecla(Qt::Key_Return);
  ASSERT_FALSE(r->Neto->text().isEmpty()) << avisos(p);
  r->Recibido->setFocus();
  QTest::keyClicks(r->Recibido, "1000");
  p.tecla(Qt::Key_F2);
  const auto guardado = kv::filas(fdm->Ketrova,
                                  "SELECT TRIM(PREF_PRE) || TRIM(RECA_NUMERO), CAJA_ID FROM RECIBOS_CAJA "
                                  "WHERE RECA_FECHA = CURRENT_DATE AND RECA_MONTO = 1000");
  ASSERT_EQ(guardado.size(), 1u) << avisos(p);
  EXPECT_EQ(guardado[0][1].toInt(), 2);
  const QString recibo = guardado[0][0].toString();

  QStringList cajas_cuadre;
  QString elegida;
  p.e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* w = qobject_cast<Tfcuadcaja*>(d);
    if (!w) return int(QDialog::Rejected);
    for (int i = 0; i < w->Cajaini->count(); ++i) cajas_cuadre << w->Cajaini->itemText(i);
    elegida = w->Cajaini->currentText();
    w->solo_pdf = true;
    w->nombre_pdf = "cuadre";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    PrincipalPrueba::procesar();
    return int(QDialog::Rejected);
  });
  p.tecla(Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(cajas_cuadre, QStringList({"2 - CAJA NORTE"}));
  EXPECT_EQ(elegida, "2 - CAJA NORTE");
  ASSERT_TRUE(QFile::exists(p.e->inst.ruta("cuadre.PDF"))) << avisos(p);
  const QString t = texto_pdf_fechas(LectorPdf(p.e->inst.ruta("cuadre.PDF")));
  EXPECT_TRUE(t.contains(recibo)) << recibo.toStdString() << ": " << t.toStdString();
}

class BusquedaConTeclas : public ::testing::Test {
 protected:
  BusquedaConTeclas() : p("CAJERO", true) {}

  Tfbuscfactura* buscar() {
    p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
    return p.activa<Tfbuscfactura>();
  }
  // Tab from the search text until the control has the keys.
  bool tab_hasta(QWidget* w) {
    for (int i = 0; i < 20 && QApplication::focusWidget() != w; ++i) p.tecla(Qt::Key_Tab);
    return QApplication::focusWidget() == w;
  }
  QStringList numeros(Tfbuscfactura* b) const {
    QStringList r;
    for (int i = 0; i < b->CBusccomp->registros(); ++i) r << b->CBusccomp->valor(i, "FACT_NUMERO").toString().trimmed();
    return r;
  }

  PrincipalPrueba p;
};

// "Desde:" typed over by keys, Enter there: the search runs from that day and the window stays; Tab from "Hasta:"
// goes into the grid, Down and Enter hand the second row's invoice to the counter receipt.
TEST_F(BusquedaConTeclas, LasFechasYLaGrillaPorTeclas) {
  Tfbuscfactura* b = buscar();
  ASSERT_NE(b, nullptr) << p.mensajes().toStdString();
  const QStringList antes = numeros(b);
  ASSERT_FALSE(antes.contains("00000303")) << "FV 00000303 of the first of December is not among the last days'";
  ASSERT_TRUE(tab_hasta(b->FecIni));
  QTest::keyClicks(b->FecIni, "20261201");
  p.tecla(Qt::Key_Return);
  ASSERT_EQ(p.activa(), b) << "Enter in a date searches; it does not choose and close";
  EXPECT_EQ(b->FecIni->date(), QDate(2026, 12, 1));
  EXPECT_TRUE(numeros(b).contains("00000303")) << numeros(b).join(",").toStdString();
  EXPECT_EQ(avisos(p), "");

  b->FecFin->setFocus(Qt::TabFocusReason);
  p.tecla(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), b->DBGrid1) << "Tab leaves \"Hasta:\" for the grid";
  p.tecla(Qt::Key_Down);
  ASSERT_GE(b->CBusccomp->fila_actual(), 0);
  const QString id = b->CBusccomp->texto("FACT_ID").trimmed();
  const QString numero = b->CBusccomp->texto("FACT_NUMERO").trimmed();
  EXPECT_EQ(b->CBusccomp->fila_actual(), 1) << "Down went to the second row";
  p.tecla(Qt::Key_Return);
  auto* r = qobject_cast<Tfrecicaja*>(p.activa());
  ASSERT_EQ(r, p.recibo()) << "the search closed with the choice";
  EXPECT_EQ(r->Nrofac->text().trimmed(), numero) << id.toStdString();
}

// A date left with its day erased is told, naming "Desde", and nothing is searched.
TEST_F(BusquedaConTeclas, UnaFechaIncompletaSeDiceConSuRotulo) {
  Tfbuscfactura* b = buscar();
  ASSERT_NE(b, nullptr) << p.mensajes().toStdString();
  const QStringList antes = numeros(b);
  ASSERT_TRUE(tab_hasta(b->FecIni));
  const QString mes = b->FecIni->date().toString("yyyy/MM/");
  p.tecla(Qt::Key_End);
  p.tecla(Qt::Key_Backspace);
  p.tecla(Qt::Key_Backspace);
  p.e->dialogos.limpiar_registro();
  p.tecla(Qt::Key_Return);
  EXPECT_EQ(avisos(p), ("'" + mes + "' no es una fecha válida (aaaa/mm/dd) para el campo Desde").toStdString());
  ASSERT_EQ(p.activa(), b);
  EXPECT_EQ(QApplication::focusWidget(), b->FecIni) << "the date keeps the keys to be mended";
  EXPECT_EQ(numeros(b), antes);
  // Leaving it for another control says the same once.
  p.e->dialogos.limpiar_registro();
  p.tecla(Qt::Key_Tab);
  EXPECT_EQ(avisos(p), ("'" + mes + "' no es una fecha válida (aaaa/mm/dd) para el campo Desde").toStdString());
  EXPECT_EQ(QApplication::focusWidget(), b->FecIni);
}

}  // namespace
