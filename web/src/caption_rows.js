// The rows of the captions beside marks on a plot's axis: each caption goes
// into the first row where it starts clear of the caption before it, so that
// no two overlap however narrow the plot is (a phone's 390 px included).
//   captionRows([{ left, width }], gap) -> the row of each, 0 the top one
// The captions are given from left to right.
export function captionRows(captions, gap) {
  const rowEnds = [];  // the right end of the last caption in each row
  return captions.map(({ left, width }) => {
    let row = rowEnds.findIndex((end) => end + gap <= left);
    if (row < 0) row = rowEnds.push(-Infinity) - 1;
    rowEnds[row] = left + width;
    return row;
  });
}
