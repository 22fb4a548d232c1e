// The folder kept in the browser's storage (IndexedDB), so that uploaded and
// coded files stay across reloads and visits: the whole folder is one record,
// written again after every change (its texts are a few hundred kilobytes at
// most, and a record is written whole or not at all).
const kDatabase = "source-coding-kit";
const kStore = "folder";
const kKey = "files";

function openDatabase() {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open(kDatabase, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(kStore);
    opening.onsuccess = () => resolve(opening.result);
    opening.onerror = () => reject(opening.error);
  });
}

function settled(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The folder kept by an earlier visit as a Map, or null when none was kept
// (the first visit, or a browser without storage for the page).
export async function keptFolder() {
  try {
    const database = await openDatabase();
    const record = await settled(database.transaction(kStore).objectStore(kStore).get(kKey));
    database.close();
    return record ? new Map(record) : null;
  } catch {
    return null;
  }
}

// Writes the folder after each change; changes made while a write is under
// way are written together after it.
export function keepFolder(folder) {
  let writing = null;
  let again = false;
  const write = async () => {
    const database = await openDatabase();
    const transaction = database.transaction(kStore, "readwrite");
    transaction.objectStore(kStore).put(folder.names().map((name) => [name, folder.get(name)]), kKey);
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
    database.close();
  };
  const changed = () => {
    if (writing) {
      again = true;
      return;
    }
    writing = write().catch((error) => console.warn("the folder was not kept: " + error.message)).then(() => {
      writing = null;
      if (again) {
        again = false;
        changed();
      }
    });
  };
  folder.onChange(changed);
  // For the test: the promise of the write under way, if any.
  return { saved: () => writing || Promise.resolve() };
}
