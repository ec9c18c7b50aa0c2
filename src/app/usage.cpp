/*
 * Decides from the first argument whether help is wanted. If so, it prints a fixed CP852 usage
 * text line by line, waits for a key through the run's log, and ends the run by throwing
 * ExitRequest with code 0 instead of returning.
 */
#include "app/usage.h"

#include "platform/exit_request.h"
#include "run/context.h"
#include "text/cp852.h"

namespace qz {

bool AsksForUsage(const Text& first_arg) {
  // A "?" anywhere in the argument counts, so "/?" and "-?" match, while "-help" and "/h" do not.
  return first_arg.find('?') != Text::npos || first_arg == "--help" || first_arg == "-h";
}

// Keep this list at 24 lines or fewer, each shorter than 80 bytes, so that it fits the 80 x 25
// window together with the key-wait row; the test also checks some entries by their index.
std::vector<Text> UsageText() {
  return {
      "Program do kopiowania wybranych danych do nowego RUR_QZ."_cp,
      "z wersji VO980 (2018) na DO990 (2019)"_cp,
      Text(70, '\xC4'),
      Text(),
      "Uruchom qz18-19 [Katalog_danych_,2019]"_cp,
      "gdzie:"_cp,
      "Katalog danych - lokalizacja istniejącego katalogu na rok 2019"_cp,
      "Katalogu w którym jest program qz18-19.EXE można umieścić"_cp,
      "plik o nazwie qz18-19.LST w którym można w kolejnych wierszach"_cp,
      "wpisać nazwy plików, jakie będą automatycznie kopiowane z katalogu"_cp,
      "danych firmy na rok nastepny"_cp,
      Text(),
      "Przełączniki i zmienne środowiska:"_cp,
      "  /kprspis:plik         plik listy firm zamiast SPISFIRM.DAT"_cp,
      "  /podglad, --preview   przebieg próbny: pokazuje, co zostałoby"_cp,
      "                        zrobione, niczego nie zmieniając"_cp,
      "  /cofnij, --undo       cofa zmiany wykonane przez wcześniejszy przebieg"_cp,
      "  /?, --help            ten opis"_cp,
      "  KPRSPIS=plik          plik listy firm, gdy nie podano /kprspis:"_cp,
      "  QZSOUND=OFF           bez dźwięków"_cp,
      "  qzTEMP, RODIVU, TEMP, TMP  katalog plików tymczasowych (pierwszy z nich)"_cp,
      "Program potrzebuje okna terminala 80 x 25 znaków."_cp,
  };
}

void ShowUsage(Context& ctx) {
  for (const Text& line : UsageText()) ctx.console.PrintLine(line);
  ctx.log.WaitKey();
  throw ExitRequest{0};
}

}  // namespace qz
