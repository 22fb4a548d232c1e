// Practice on a trace: the student makes a step of Huffman's or Fano's
// construction, and the step is held to what the program did at that point
// of its trace. Only the program's own figures are quoted: the two entries
// it took, or the sums its search stood at.
import { figure, shown } from "./trace_view.js";

const named = (symbols) => (symbols === " " ? "«пробел»" : `«${shown(symbols)}»`);

// The working list before Huffman's merge `index` (node ids, in order).
export function listBeforeMerge(trace, index) {
  return index === 0 ? trace.start : trace.merges[index - 1].list;
}

// The student's pair (two node ids of the list before merge `index`) against
// the program's: { right, reason }, the reason in Russian when it is wrong:
// a pair with a larger entry when a smaller one exists, or the other one of
// equal entries that the program's order takes.
export function checkMerge(trace, index, chosen) {
  const merge = trace.merges[index];
  const list = listBeforeMerge(trace, index);
  const zero = list[merge.level - 2];
  const one = list[merge.level - 1];
  const [a, b] = chosen;
  if (a === b || !list.includes(a) || !list.includes(b)) {
    return { right: false, reason: "Выберите два разных узла списка." };
  }
  if ((a === zero && b === one) || (a === one && b === zero)) return { right: true, reason: "" };
  const nodes = trace.nodes;
  const theirs = `${named(nodes[zero].symbols)} ${figure(nodes[zero].p)} и ${named(nodes[one].symbols)} ` +
    `${figure(nodes[one].p)}`;
  // The list is in decreasing order, so the program's two are the smallest:
  // a pair of other values has a larger entry.
  const values = (ids) => ids.map((id) => nodes[id].p[1]).sort((x, y) => y - x);
  const [mine, program] = [values([a, b]), values([zero, one])];
  if (mine[0] !== program[0] || mine[1] !== program[1]) {
    return { right: false, reason: `Есть пара меньше: ${theirs}, их сумма ${figure(merge.sum)}.` };
  }
  return {
    right: false,
    reason: `Частоты те же, но из равных программа берёт два последних в списке: ${theirs}.`,
  };
}

// The student's division of Fano's division `index`: the last row of the
// upper group. { right, reason }: the program moves rows down into the lower
// group while its sum stays no more than the upper one's, and stops at the
// first row that would make it more.
export function checkDivision(trace, index, lastUpper) {
  const division = trace.divisions[index];
  if (!(lastUpper >= division.first && lastUpper < division.last)) {
    return { right: false, reason: `Граница — после одной из строк ${division.first}–${division.last - 1}.` };
  }
  if (lastUpper === division.last_upper) return { right: true, reason: "" };
  const stop = division.walk[division.walk.length - 1];
  if (lastUpper > division.last_upper) {
    const point = division.walk.find((at) => at.last_upper === lastUpper);
    return {
      right: false,
      reason: `После строки ${lastUpper} нижняя сумма ${figure(point.lower)} не больше верхней ` +
        `${figure(point.upper)}: программа переносит вниз ещё строку.`,
    };
  }
  return {
    right: false,
    reason: `Уже при границе после строки ${stop.last_upper} нижняя сумма ${figure(stop.lower)} больше верхней ` +
      `${figure(stop.upper)}: программа останавливается раньше и оставляет строку ${division.last_upper} вверху.`,
  };
}
