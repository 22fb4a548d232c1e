// Uploads: each file is put in the folder and checked by prepare_text
// --check (the same check as on Linux and Windows); one not in the programs'
// form gets an offer with the check's report, and the conversion when
// prepare_text can mend it. A converted file keeps the upload's name, and
// what prepare_text printed about it stays on the page until closed.
import { runQuietly } from "./program_modules.js";

const kCp866 = new TextDecoder("ibm866");
// The upload is converted from a folder of its own, since prepare_text never
// replaces the file it reads: its report then names the original there and
// the converted file by the upload's name.
const kOriginals = "исходный";

// Whether an upload is in the programs' form: { inForm, report }, the report
// decoded from CP866.
export async function checkText(name, bytes) {
  const result = await runQuietly("prepare_text", { files: new Map([[name, bytes]]), args: ["--check", name],
                                                    consoleTypesUtf8: true });
  const report = kCp866.decode(result.stdout).replace(/\s+$/, "");
  return { inForm: result.status === 0, report: report || "код выхода " + result.status };
}

// Converts with prepare_text run out of sight. Gives { converted, report }:
// converted is the file's new bytes (null when nothing was converted), the
// report what the program printed, or what went wrong.
export async function convertText(name, bytes) {
  try {
    const original = kOriginals + "/" + name;
    const result = await runQuietly("prepare_text", {
      files: new Map([[kOriginals, null], [original, bytes]]),
      args: [original, name],
      unicode: true,
      consoleTypesUtf8: true,  // the upload's name is handed over in UTF-8, as the terminal hands it
    });
    const report = result.shown().replace(/\s+$/, "");
    const converted = result.status === 0 ? result.files.get(name) : null;
    if (!ArrayBuffer.isView(converted)) return { converted: null, report: report || "код выхода " + result.status };
    return { converted, report };
  } catch (error) {
    return { converted: null, report: error.message };
  }
}

// offers and reports are the page's boxes for them.
export function mountUploads(input, { folder, offers, reports }) {
  const offerConversion = (name, bytes, checkReport) => {
    const offer = document.createElement("div");
    offer.className = "offer";
    offer.dataset.name = name;
    const found = document.createElement("pre");
    found.className = "check-report";
    found.textContent = checkReport;
    const mendable = /^Исправить: /m.test(checkReport);
    const text = document.createElement("p");
    text.textContent = mendable
      ? "Программы читают CP866 со строками CR LF не длиннее 255 символов. Перевести файл в этот вид " +
        "(он останется под тем же именем)?"
      : "Этот файл prepare_text не переведёт.";
    const convert = document.createElement("button");
    convert.type = "button";
    convert.className = "convert";
    convert.textContent = "Перевести в CP866 с CR LF";
    convert.onclick = async () => {
      convert.disabled = true;
      const { converted, report } = await convertText(name, bytes);
      if (converted) {
        folder.set(name, converted);
        showReport(name, report);
        offer.remove();
      } else {
        text.textContent = "Файл " + name + " не переведён: " + report;
        convert.remove();
      }
    };
    const keep = document.createElement("button");
    keep.type = "button";
    keep.className = "keep";
    keep.textContent = "Оставить как есть";
    keep.onclick = () => offer.remove();
    if (mendable) offer.append(found, text, convert, keep);
    else offer.append(found, text, keep);
    offers.appendChild(offer);
  };

  // What prepare_text found in a converted file (its encoding, line ends,
  // counts, and the characters CP866 lacks, shown themselves, with what took
  // their place and where), as it printed it: the student should know what
  // now stands in the text, and where. A file converted again replaces its
  // report.
  const showReport = (name, report) => {
    for (const old of reports.querySelectorAll(".conversion-report")) if (old.dataset.name === name) old.remove();
    const box = document.createElement("div");
    box.className = "conversion-report";
    box.dataset.name = name;
    const title = document.createElement("p");
    title.textContent = "Файл " + name + " переведён в CP866 с CR LF. Отчёт prepare_text:";
    const text = document.createElement("pre");
    text.textContent = report;
    const close = document.createElement("button");
    close.type = "button";
    close.className = "close";
    close.textContent = "Закрыть";
    close.onclick = () => box.remove();
    box.append(title, text, close);
    reports.appendChild(box);
  };

  // An upload of a name the folder holds (a sample's too) replaces that file
  // only when the student says so.
  const replaceAllowed = (name) => new Promise((resolve) => {
    const offer = document.createElement("div");
    offer.className = "replace-offer";
    offer.dataset.name = name;
    const text = document.createElement("p");
    text.textContent = "Файл " + name + " уже есть в папке. Заменить его загруженным?";
    const choice = (className, label, replace) => {
      const button = document.createElement("button");
      button.type = "button";
      button.className = className;
      button.textContent = label;
      button.onclick = () => {
        offer.remove();
        resolve(replace);
      };
      return button;
    };
    const replace = choice("replace", "Заменить", true);
    offer.append(text, replace, choice("keep-old", "Оставить прежний", false));
    offers.appendChild(offer);
    replace.focus();
  });

  input.addEventListener("change", async () => {
    for (const file of Array.from(input.files)) {
      if (folder.has(file.name) && !(await replaceAllowed(file.name))) continue;
      const bytes = new Uint8Array(await file.arrayBuffer());
      let check;
      try {
        check = await checkText(file.name, bytes);
      } catch (error) {
        check = { inForm: false, report: "Файл " + file.name + " не проверен: " + error.message };
      }
      // The file is listed once checked, with its offer if it needs one.
      folder.set(file.name, bytes);
      if (!check.inForm) offerConversion(file.name, bytes, check.report);
    }
    input.value = "";
  });
}
