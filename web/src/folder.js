// The folder of files the programs read and write, kept while the page is
// open, and its table on the page: each file's name and size, a link that
// downloads it and a button that deletes it.

// name -> Uint8Array; listeners hear of every change.
export function makeFolder() {
  const files = new Map();
  const listeners = [];
  const changed = () => { for (const listener of listeners) listener(); };
  return {
    names: () => Array.from(files.keys()).sort(),
    get: (name) => files.get(name),
    has: (name) => files.has(name),
    // A copy for a run, which the program may change as it likes.
    copy: () => new Map(files),
    set(name, bytes) {
      files.set(name, bytes);
      changed();
    },
    remove(name) {
      files.delete(name);
      changed();
    },
    // The folder as a run left it: its files, without its folders.
    replace(left) {
      files.clear();
      for (const [name, bytes] of left) if (ArrayBuffer.isView(bytes)) files.set(name, bytes);
      changed();
    },
    onChange: (listener) => listeners.push(listener),
  };
}

// The file's bytes go into a Blob only when it is downloaded: making one for
// every file on every listing copied megabytes after each run.
function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.download = name;
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

export function mountFolderTable(body, folder) {
  const show = () => {
    body.replaceChildren();
    for (const name of folder.names()) {
      const row = body.insertRow();
      row.dataset.name = name;
      row.insertCell().textContent = name;
      row.insertCell().textContent = String(folder.get(name).length);
      // What a screen reader says of the two controls names the file.
      const which = () => Object.assign(document.createElement("span"),
                                        { className: "visually-hidden", textContent: " " + name });
      const link = document.createElement("a");
      link.append("скачать", which());
      link.href = "#";
      link.onclick = (event) => {
        event.preventDefault();
        download(name, folder.get(name));
      };
      row.insertCell().appendChild(link);
      const remove = document.createElement("button");
      remove.type = "button";
      remove.append("удалить", which());
      remove.className = "delete";
      remove.onclick = () => folder.remove(name);
      row.insertCell().appendChild(remove);
    }
  };
  folder.onChange(show);
  show();
}
